#include "framework/docview/WinApp.h"

#include "base/UserFolders.h"
#include "framework/core/Profile_p.h"
#include "framework/core/Resources.h"
#include "framework/dialogs/FileDialog.h"
#include "framework/docview/CommandLineInfo.h"
#include "framework/docview/DocTemplate.h"
#include "framework/docview/Document.h"
#include "framework/windows/Wnd.h"
#include "framework/windows/Wnd_p.h"

#include <QApplication>
#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

IMPLEMENT_DYNAMIC(CWinApp, CWinThread)

BEGIN_MESSAGE_MAP(CWinApp, CWinThread)
    ON_COMMAND(ID_APP_EXIT, OnAppExit)
END_MESSAGE_MAP()

namespace {

CWinApp* g_pApp = nullptr;

constexpr const char* kRecentFileSection = "Recent File List";
constexpr const char* kRecentFileEntry = "File";  // File1, File2, ...
constexpr const char* kSettingsSection = "Settings";
constexpr const char* kPreviewPagesEntry = "PreviewPages";
constexpr UINT kMaxRecentFiles = 16;

// When the main window goes, the message loop ends.
void OnWindowDestroyed(CWnd* pWnd)
{
    if (g_pApp && g_pApp->m_pMainWnd == pWnd) {
        g_pApp->m_pMainWnd = nullptr;
        QCoreApplication::quit();
    }
}

}  // namespace

CWinApp::CWinApp(LPCTSTR lpszAppName) : m_strAppName(lpszAppName)
{
    g_pApp = this;
    AfxSetAppNameSource(&m_strAppName);
    CWndPrivate::s_pfnWindowDestroyed = &OnWindowDestroyed;
}

CWinApp::~CWinApp()
{
    m_templates.clear();  // closes their documents
    if (g_pApp == this) {
        g_pApp = nullptr;
        AfxSetAppNameSource(nullptr);
    }
}

BOOL CWinApp::InitInstance()
{
    return TRUE;
}

int CWinApp::ExitInstance()
{
    SaveStdProfileSettings();
    return 0;
}

int CWinApp::Run()
{
    // Without a main window nothing could ever come to the loop.
    if (m_pMainWnd && QCoreApplication::instance())
        QCoreApplication::exec();
    return ExitInstance();
}

LPCTSTR CWinApp::GetAppName()
{
    return AfxResolveAppName(m_strAppName);
}

void CWinApp::SetRegistryKey(LPCTSTR lpszRegistryKey)
{
    m_strRegistryKey = lpszRegistryKey;
    m_pProfile.reset();  // the profile moves
}

CProfile& CWinApp::Profile()
{
    if (!m_pProfile) {
        std::string path = ConfigFolder();
        if (!path.empty()) {  // else no profile: nothing is read or written
            path += "/";
            if (!m_strRegistryKey.IsEmpty())
                path += m_strRegistryKey.str() + "/";
            path += std::string(GetAppName()) + ".ini";
        }
        m_pProfile = std::make_unique<CProfile>(path);
        m_pProfile->Load();  // a profile that cannot be read is an empty one
    }
    return *m_pProfile;
}

const std::string& CWinApp::GetProfilePath()
{
    return Profile().GetPath();
}

CString CWinApp::GetProfileString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszDefault)
{
    if (!lpszSection || !lpszEntry)
        return CString(lpszDefault);
    std::optional<std::string> value = Profile().GetString(lpszSection, lpszEntry);
    return value ? CString(*value) : CString(lpszDefault);
}

UINT CWinApp::GetProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nDefault)
{
    if (!lpszSection || !lpszEntry)
        return UINT(nDefault);
    std::optional<std::string> value = Profile().GetString(lpszSection, lpszEntry);
    if (!value || value->empty())
        return UINT(nDefault);
    char* end = nullptr;
    const long number = std::strtol(value->c_str(), &end, 10);
    if (end == value->c_str())
        return UINT(nDefault);  // not a number at all
    return UINT(number);
}

BOOL CWinApp::WriteProfileString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszValue)
{
    if (!lpszSection)
        return FALSE;
    if (!lpszEntry) {
        Profile().DeleteSection(lpszSection);
        return TRUE;
    }
    return Profile().SetString(lpszSection, lpszEntry, lpszValue ? lpszValue : "");
}

BOOL CWinApp::WriteProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nValue)
{
    return WriteProfileString(lpszSection, lpszEntry, std::to_string(nValue).c_str());
}

void CWinApp::LoadStdProfileSettings(UINT nMaxMRU)
{
    m_nMaxMRU = std::min(nMaxMRU, kMaxRecentFiles);
    m_recentFiles.clear();
    for (UINT i = 1; i <= m_nMaxMRU; ++i) {
        const std::string entry = kRecentFileEntry + std::to_string(i);
        CString path = GetProfileString(kRecentFileSection, entry.c_str(), "");
        if (!path.IsEmpty())
            m_recentFiles.push_back(path);
    }
    m_nNumPreviewPages = GetProfileInt(kSettingsSection, kPreviewPagesEntry, 0);
}

void CWinApp::SaveStdProfileSettings()
{
    if (m_nMaxMRU == 0)
        return;  // no list was ever loaded, so none is written
    CProfile& profile = Profile();
    profile.DeleteSection(kRecentFileSection);
    for (size_t i = 0; i < m_recentFiles.size(); ++i) {
        if (!m_recentFiles[i].IsEmpty())
            profile.SetString(kRecentFileSection, kRecentFileEntry + std::to_string(i + 1), m_recentFiles[i].str());
    }
    if (m_nNumPreviewPages != 0)
        profile.SetString(kSettingsSection, kPreviewPagesEntry, std::to_string(m_nNumPreviewPages));
    profile.Save();
}

void CWinApp::AddToRecentFileList(LPCTSTR lpszPathName)
{
    if (m_nMaxMRU == 0 || !lpszPathName || !*lpszPathName)
        return;
    // The profile holds one name a line; such a name would come back as another path.
    if (std::strpbrk(lpszPathName, "\r\n"))
        return;
    const CString path(lpszPathName);
    std::erase(m_recentFiles, path);
    m_recentFiles.insert(m_recentFiles.begin(), path);
    if (m_recentFiles.size() > m_nMaxMRU)
        m_recentFiles.resize(m_nMaxMRU);
}

void CWinApp::AddDocTemplate(CDocTemplate* pTemplate)
{
    if (pTemplate)
        m_templates.emplace_back(pTemplate);
}

CDocTemplate* CWinApp::GetFirstDocTemplate() const
{
    return m_templates.empty() ? nullptr : m_templates.front().get();
}

CDocument* CWinApp::OpenDocumentFile(LPCTSTR lpszFileName)
{
    CDocTemplate* pTemplate = GetFirstDocTemplate();
    return pTemplate ? pTemplate->OpenDocumentFile(lpszFileName) : nullptr;
}

void CWinApp::CloseAllDocuments()
{
    for (auto& pTemplate : m_templates)
        pTemplate->CloseAllDocuments();
}

void CWinApp::OnFileNew()
{
    // With one template there is no choice of document type to offer.
    if (CDocTemplate* pTemplate = GetFirstDocTemplate())
        pTemplate->OpenDocumentFile(nullptr);
}

void CWinApp::OnFileOpen()
{
    CString fileName;
    if (AfxPromptFileName(fileName, TRUE, AfxGetMainWnd()))
        OpenDocumentFile(fileName);
}

void CWinApp::OnAppExit()
{
    if (m_pMainWnd)
        m_pMainWnd->SendMessage(WM_CLOSE);
}

void CWinApp::ParseCommandLine(CCommandLineInfo& rCmdInfo)
{
    std::vector<std::string> arguments;
    if (m_commandLine) {
        arguments = *m_commandLine;
    } else if (QCoreApplication::instance()) {
        for (const QString& argument : QCoreApplication::arguments())
            arguments.push_back(QFile::encodeName(argument).toStdString());
    }
    AfxParseCommandLine(rCmdInfo, arguments);
}

BOOL CWinApp::ProcessShellCommand(CCommandLineInfo& rCmdInfo)
{
    const BOOL result = DoShellCommand(rCmdInfo);
    m_noWindowReason = m_pMainWnd ? std::string() : NoWindowReason(rCmdInfo);
    return result;
}

BOOL CWinApp::DoShellCommand(CCommandLineInfo& rCmdInfo)
{
    switch (rCmdInfo.m_nShellCommand) {
    case CCommandLineInfo::FileNew:
        if (!OnCmdMsg(ID_FILE_NEW, CN_COMMAND, nullptr))
            OnFileNew();
        return m_pMainWnd != nullptr;
    case CCommandLineInfo::FileOpen:
        return OpenDocumentFile(rCmdInfo.m_strFileName) != nullptr;
    case CCommandLineInfo::FileDDE:
        // No DDE request can follow: success, with nothing to show.
        m_nCmdShow = SW_HIDE;
        return TRUE;
    case CCommandLineInfo::FilePrint:
    case CCommandLineInfo::FilePrintTo:
        m_nCmdShow = SW_HIDE;  // nothing is printed here; the application ends
        return FALSE;
    case CCommandLineInfo::AppUnregister:
        return FALSE;  // no file types were registered, so there is nothing to remove
    default:
        return TRUE;
    }
}

std::string CWinApp::NoWindowReason(const CCommandLineInfo& rCmdInfo)
{
    switch (rCmdInfo.m_nShellCommand) {
    case CCommandLineInfo::FileNew:
        return "the empty document and its window could not be made";
    case CCommandLineInfo::FileOpen:
        return "cannot open " + rCmdInfo.m_strFileName.str() + " as the document, so no window was opened";
    case CCommandLineInfo::FileDDE:
        return "no DDE service is offered here (-dde), so no window was opened";
    case CCommandLineInfo::FilePrint:
    case CCommandLineInfo::FilePrintTo:
        return "printing (-p, -pt) is not offered here, so no window was opened";
    case CCommandLineInfo::AppUnregister:
        return "no file types were registered, so there is nothing to remove (-unregister)";
    default:
        return "the command line asks for no window";
    }
}

CWinApp* AfxGetApp()
{
    return g_pApp;
}
