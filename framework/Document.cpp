/*
 * Moves a document between memory and disk and keeps its views and frames in step with it. Opening
 * and saving both wrap a stdio stream in an archive and pass it to Serialize. A save also records
 * a stamp of the file just written, and a later Save compares that stamp with the disk to choose
 * between writing in place and asking for a name. The document and its views point at each other,
 * so AddView, RemoveView and the destructor change both sides together.
 */
#include "framework/Document.h"

#include "framework/DocTemplate.h"
#include "framework/FileDialog.h"
#include "framework/FrameWnd.h"
#include "framework/MessageBox.h"
#include "framework/RegularFile.h"
#include "framework/Resources.h"
#include "framework/View.h"
#include "framework/WinApp.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

IMPLEMENT_DYNAMIC(CDocument, CCmdTarget)

BEGIN_MESSAGE_MAP(CDocument, CCmdTarget)
    ON_COMMAND(ID_FILE_SAVE, OnFileSave)
    ON_COMMAND(ID_FILE_SAVE_AS, OnFileSaveAs)
END_MESSAGE_MAP()

namespace {

// The regular file at path as a stream; nullptr for anything else, found without waiting on it.
std::FILE* OpenFile(const char* path, int flags, const char* mode)
{
    const int fd = OpenRegularFile(path, flags);
    if (fd < 0)
        return nullptr;
    // On success the stream owns the descriptor and fclose closes both; on failure the descriptor
    // is still ours to close.
    std::FILE* pFile = ::fdopen(fd, mode);
    if (!pFile)
        ::close(fd);
    return pFile;
}

void ReportFileError(UINT nIDPrompt)
{
    const std::string* text = AfxFindString(nIDPrompt);
    AfxMessageBox(text ? text->c_str() : "", MB_ICONEXCLAMATION);
}

}  // namespace

// Returns fewer bytes than asked only at the end of the file or on an error: with 60 bytes left, a
// request for 100 gives 60. A read interrupted by a signal is cleared and resumed where it
// stopped. An archive opened for storing gives 0.
UINT CArchive::Read(void* lpBuf, UINT nMax)
{
    if (!m_pFile || !IsLoading() || nMax == 0)
        return 0;
    size_t got = 0;
    while (got < nMax) {
        const size_t n = std::fread(static_cast<char*>(lpBuf) + got, 1, nMax - got, m_pFile);
        got += n;
        if (n == 0) {
            if (std::ferror(m_pFile) && errno == EINTR) {
                std::clearerr(m_pFile);
                continue;
            }
            break;
        }
    }
    return UINT(got);
}

UINT CArchive::Write(const void* lpBuf, UINT nCount)
{
    if (!m_pFile || !IsStoring() || nCount == 0)
        return 0;
    size_t put = 0;
    while (put < nCount) {
        // Counts bytes accepted by the stream, which may still sit in its buffer; OnSaveDocument
        // flushes to learn whether they reached the file.
        const size_t n = std::fwrite(static_cast<const char*>(lpBuf) + put, 1, nCount - put, m_pFile);
        put += n;
        if (n == 0) {
            if (std::ferror(m_pFile) && errno == EINTR) {
                std::clearerr(m_pFile);
                continue;
            }
            break;
        }
    }
    return UINT(put);
}

CDocument::CDocument() = default;

// Views may outlive the document, so their back pointers are cleared before the list goes.
CDocument::~CDocument()
{
    for (CView* pView : m_views)
        pView->m_pDocument = nullptr;
    m_views.clear();
    if (m_pDocTemplate)
        m_pDocTemplate->RemoveDocument(this);
}

void CDocument::SetTitle(LPCTSTR lpszTitle)
{
    m_strTitle = lpszTitle;
    UpdateFrameCounts();
}

void CDocument::SetPathName(LPCTSTR lpszPathName, BOOL bAddToMRU)
{
    std::error_code error;
    std::filesystem::path path(lpszPathName ? lpszPathName : "");
    const std::filesystem::path absolute = std::filesystem::absolute(path, error);
    // Normalised by text alone, without following symbolic links: "/a/../b/x.txt" becomes
    // "/b/x.txt" and the title "x.txt". If no absolute path can be made, the path is kept as
    // given.
    if (!error)
        path = absolute.lexically_normal();
    m_strPathName = CString(path.string());
    SetTitle(path.filename().string().c_str());
    if (bAddToMRU) {
        if (CWinApp* pApp = AfxGetApp())
            pApp->AddToRecentFileList(m_strPathName);
    }
}

BOOL CDocument::OnNewDocument()
{
    DeleteContents();
    m_strPathName.Empty();
    // With no path and no file of its own, the first Save has to ask for a name.
    m_bFileIsOurs = false;
    SetModifiedFlag(FALSE);
    return TRUE;
}

void CDocument::SerializeThrough(std::FILE* pFile, UINT nMode)
{
    CArchive archive(pFile, nMode);
    archive.m_pDocument = this;
    Serialize(archive);
}

BOOL CDocument::OnOpenDocument(LPCTSTR lpszPathName)
{
    // Opened before DeleteContents, so a file that can't be opened leaves the current contents
    // untouched.
    std::FILE* pFile = OpenFile(lpszPathName ? lpszPathName : "", O_RDONLY, "rb");
    if (!pFile) {
        ReportFileError(AFX_IDP_FAILED_TO_OPEN_DOC);
        return FALSE;
    }
    DeleteContents();
    SetModifiedFlag(TRUE);  // while loading
    SerializeThrough(pFile, CArchive::load);
    std::fclose(pFile);
    // Having read a file does not make it ours: until this document has saved under its own name,
    // Save goes through the Save As prompt.
    m_bFileIsOurs = false;
    SetModifiedFlag(FALSE);
    return TRUE;
}

BOOL CDocument::OnSaveDocument(LPCTSTR lpszPathName)
{
    std::FILE* pFile = OpenFile(lpszPathName ? lpszPathName : "", O_WRONLY | O_CREAT | O_TRUNC, "wb");
    if (!pFile) {
        ReportFileError(AFX_IDP_FAILED_TO_SAVE_DOC);
        return FALSE;
    }
    SerializeThrough(pFile, CArchive::store);
    struct stat info {};
    // Flushed before fstat, so that the stamp describes the file with all its bytes in it and not
    // a shorter one.
    const bool written = std::fflush(pFile) == 0 && !std::ferror(pFile) && ::fstat(fileno(pFile), &info) == 0;
    // fclose stands first in the condition so that it runs even when the write has already failed;
    // its own failure counts as a failed save too.
    if (std::fclose(pFile) != 0 || !written) {
        ReportFileError(AFX_IDP_FAILED_TO_SAVE_DOC);
        return FALSE;
    }
    m_written = FileStamp::Of(info);
    SetModifiedFlag(FALSE);
    return TRUE;
}

void CDocument::OnCloseDocument()
{
    // Keep this object while its frames go, whatever their views do meanwhile.
    const BOOL bAutoDelete = m_bAutoDelete;
    m_bAutoDelete = FALSE;
    while (!m_views.empty()) {
        // The front is read afresh on each pass, because destroying one frame can take several
        // views off the list.
        CView* pView = m_views.front();
        if (CFrameWnd* pFrame = pView->GetParentFrame())
            pFrame->DestroyWindow();
        else
            pView->DestroyWindow();
        if (!m_views.empty() && m_views.front() == pView)
            RemoveView(pView);  // a view that outlives its window
    }
    // Emptied only once the views are gone, so none of them is left to draw from cleared contents.
    DeleteContents();
    m_bAutoDelete = bAutoDelete;
    if (m_bAutoDelete)
        delete this;
}

void CDocument::Serialize(CArchive&)
{
}

// A view belongs to one document at a time: adding it here takes it off its former document's
// list, and adding it twice changes nothing.
void CDocument::AddView(CView* pView)
{
    if (!pView || std::find(m_views.begin(), m_views.end(), pView) != m_views.end())
        return;
    if (pView->m_pDocument && pView->m_pDocument != this)
        pView->m_pDocument->RemoveView(pView);
    m_views.push_back(pView);
    pView->m_pDocument = this;
}

void CDocument::RemoveView(CView* pView)
{
    auto it = std::find(m_views.begin(), m_views.end(), pView);
    if (it == m_views.end())
        return;
    m_views.erase(it);
    pView->m_pDocument = nullptr;
}

void CDocument::UpdateAllViews(CView* pSender, LPARAM lHint, CObject* pHint)
{
    // Walks a copy, since OnUpdate may add or remove views and so invalidate iterators into
    // m_views. A null sender means that every view is updated.
    for (CView* pView : std::vector<CView*>(m_views)) {
        if (pView != pSender)
            pView->OnUpdate(pSender, lHint, pHint);
    }
}

void CDocument::UpdateFrameCounts()
{
    // Frames are gathered without repeats, so two views sharing a frame cause one title update.
    std::vector<CFrameWnd*> frames;
    for (CView* pView : m_views) {
        CFrameWnd* pFrame = pView->GetParentFrame();
        if (pFrame && std::find(frames.begin(), frames.end(), pFrame) == frames.end())
            frames.push_back(pFrame);
    }
    for (CFrameWnd* pFrame : frames)
        pFrame->OnUpdateFrameTitle(TRUE);
}

bool CDocument::IsFileStillOurs() const
{
    struct stat info {};
    // True only if this document wrote the file and its stamp still matches. A file since deleted
    // fails at stat and counts as no longer ours.
    return m_bFileIsOurs && ::stat(m_strPathName, &info) == 0 && FileStamp::Of(info) == m_written;
}

BOOL CDocument::DoFileSave()
{
    // A file changed behind the document may hold what someone wants kept:
    // only the user, through Save As and its confirmation, may replace it.
    if (m_strPathName.IsEmpty() || !IsFileStillOurs())
        return DoSave(nullptr);
    return DoSave(m_strPathName);
}

// A null or empty path brings up the prompt, with the current path suggested, or the title if
// there is none. bReplace tells whether the document moves to the new file or merely leaves a copy
// there.
BOOL CDocument::DoSave(LPCTSTR lpszPathName, BOOL bReplace)
{
    CString newName(lpszPathName);
    if (newName.IsEmpty()) {
        newName = m_strPathName.IsEmpty() ? m_strTitle : m_strPathName;
        if (!AfxPromptFileName(newName, FALSE))
            return FALSE;  // cancelled: nothing written
    }
    // OnSaveDocument overwrites m_written, so the old stamp is kept for the copy case: after a
    // copy of A goes to B, the next Save must still compare A with A's stamp.
    const FileStamp ownFile = m_written;
    if (!OnSaveDocument(newName))
        return FALSE;
    if (bReplace) {
        // Done only after a successful write, so a failed save leaves the old name and title in
        // place.
        SetPathName(newName);
        m_bFileIsOurs = true;
    } else {
        m_written = ownFile;  // a copy elsewhere leaves the document's own file as it was
    }
    return TRUE;
}

void CDocument::OnFileSave()
{
    DoFileSave();
}

void CDocument::OnFileSaveAs()
{
    DoSave(nullptr);
}
