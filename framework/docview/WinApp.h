#pragma once
// The application: start-up, the message loop, exit; its document templates,
// its per-user profile with the recent-file list, and the standard commands.
#include "framework/core/AppName.h"
#include "framework/core/String.h"
#include "framework/windows/WinThread.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class CCommandLineInfo;
class CDocTemplate;
class CDocument;
class CProfile;
class CWnd;

class CWinApp : public CWinThread {
    DECLARE_DYNAMIC(CWinApp)
public:
    // The one application object; without a name it takes string 57344.
    explicit CWinApp(LPCTSTR lpszAppName = nullptr);
    ~CWinApp() override;
    CWinApp(const CWinApp&) = delete;
    CWinApp& operator=(const CWinApp&) = delete;

    virtual BOOL InitInstance();
    // Writes the recent-file list back to the profile.
    virtual int ExitInstance();
    // The message loop while a main window exists, then ExitInstance.
    virtual int Run();

    LPCTSTR GetAppName();
    // The profile becomes ~/.config/<key>/<application name>.ini.
    void SetRegistryKey(LPCTSTR lpszRegistryKey);
    // Reads the recent-file list (nMaxMRU entries) and the preview page count.
    void LoadStdProfileSettings(UINT nMaxMRU = 4);
    void SaveStdProfileSettings();

    CString GetProfileString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszDefault = nullptr);
    UINT GetProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nDefault);
    BOOL WriteProfileString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszValue);
    BOOL WriteProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nValue);
    const std::string& GetProfilePath();

    // The application owns the template from now on.
    void AddDocTemplate(CDocTemplate* pTemplate);
    CDocTemplate* GetFirstDocTemplate() const;
    virtual CDocument* OpenDocumentFile(LPCTSTR lpszFileName);
    void CloseAllDocuments();

    virtual void AddToRecentFileList(LPCTSTR lpszPathName);
    const std::vector<CString>& GetRecentFileList() const { return m_recentFiles; }

    // The words ParseCommandLine reads, the program's name first. AfxWinMain
    // sets them from main's arguments; until then they are the process's own.
    void SetCommandLine(std::vector<std::string> arguments) { m_commandLine = std::move(arguments); }
    void ParseCommandLine(CCommandLineInfo& rCmdInfo);
    BOOL ProcessShellCommand(CCommandLineInfo& rCmdInfo);
    // Why the command line's processing left no main window, for the one line
    // that start-up ends with then; empty when it made one or was never run.
    const std::string& GetNoWindowReason() const { return m_noWindowReason; }

    // The standard commands, for the application's table to bind.
    void OnFileNew();
    void OnFileOpen();
    void OnAppExit();

    int m_nCmdShow = SW_SHOWNORMAL;
    UINT m_nNumPreviewPages = 0;

    DECLARE_MESSAGE_MAP()

private:
    CProfile& Profile();
    BOOL DoShellCommand(CCommandLineInfo& rCmdInfo);
    static std::string NoWindowReason(const CCommandLineInfo& rCmdInfo);

    CString m_strAppName;
    CString m_strRegistryKey;
    std::unique_ptr<CProfile> m_pProfile;
    std::vector<std::unique_ptr<CDocTemplate>> m_templates;
    std::vector<CString> m_recentFiles;
    UINT m_nMaxMRU = 0;
    std::optional<std::vector<std::string>> m_commandLine;
    std::string m_noWindowReason;
};

CWinApp* AfxGetApp();

// Hosting of ActiveX controls and the 3-D look mean nothing here.
inline void AfxEnableControlContainer() {}
inline BOOL Enable3dControlsStatic() { return TRUE; }
