#pragma once
// A document: its title and path, the views that show it, and the file
// commands New, Open and Save that work on it.
#include "framework/CmdTarget.h"
#include "framework/RegularFile.h"
#include "framework/String.h"

#include <cstdio>
#include <vector>

class CDocTemplate;
class CDocument;
class CView;

// The stream a document stores itself to or loads itself from.
class CArchive {
public:
    enum Mode : UINT { store = 0, load = 1 };
    CArchive(std::FILE* pFile, UINT nMode) : m_pFile(pFile), m_nMode(nMode) {}
    CArchive(const CArchive&) = delete;
    CArchive& operator=(const CArchive&) = delete;

    BOOL IsStoring() const { return m_nMode == store; }
    BOOL IsLoading() const { return m_nMode == load; }
    // Bytes moved; 0 at the end of the file or on an error.
    UINT Read(void* lpBuf, UINT nMax);
    UINT Write(const void* lpBuf, UINT nCount);

    CDocument* m_pDocument = nullptr;

private:
    std::FILE* m_pFile;
    UINT m_nMode;
};

class CDocument : public CCmdTarget {
    DECLARE_DYNAMIC(CDocument)
public:
    CDocument();
    ~CDocument() override;

    const CString& GetTitle() const { return m_strTitle; }
    // Setting the title also sets the caption of the frames that show the document.
    virtual void SetTitle(LPCTSTR lpszTitle);
    const CString& GetPathName() const { return m_strPathName; }
    // Takes the path, the file's name as title, and puts the file first in the recent-file list.
    virtual void SetPathName(LPCTSTR lpszPathName, BOOL bAddToMRU = TRUE);
    void ClearPathName() { m_strPathName.Empty(); }

    virtual BOOL OnNewDocument();
    // Opens the file for reading and loads it; a file that cannot be opened, or
    // is no regular file, is reported and leaves the document as it was.
    virtual BOOL OnOpenDocument(LPCTSTR lpszPathName);
    virtual BOOL OnSaveDocument(LPCTSTR lpszPathName);
    // Destroys the frames showing the document, then the document itself.
    virtual void OnCloseDocument();
    virtual void DeleteContents() {}
    virtual void Serialize(CArchive& ar);

    virtual BOOL IsModified() { return m_bModified; }
    virtual void SetModifiedFlag(BOOL bModified = TRUE) { m_bModified = bModified; }

    void AddView(CView* pView);
    void RemoveView(CView* pView);
    const std::vector<CView*>& GetViews() const { return m_views; }
    void UpdateAllViews(CView* pSender, LPARAM lHint = 0, CObject* pHint = nullptr);
    void UpdateFrameCounts();

    CDocTemplate* GetDocTemplate() const { return m_pDocTemplate; }
    void SetDocTemplate(CDocTemplate* pTemplate) { m_pDocTemplate = pTemplate; }

    // Save: asks for a name unless the file's content is the document's own
    // and nothing has changed it since.
    virtual BOOL DoFileSave();
    // Stores to lpszPathName, or to a name asked for with "Save As" when null.
    virtual BOOL DoSave(LPCTSTR lpszPathName, BOOL bReplace = TRUE);

    void OnFileSave();
    void OnFileSaveAs();

    BOOL m_bAutoDelete = TRUE;

private:
    // One archive over the open file, in the given direction, for Serialize.
    void SerializeThrough(std::FILE* pFile, UINT nMode);
    // The file at the path is still the one this document stored, as it left it.
    bool IsFileStillOurs() const;

protected:
    CString m_strTitle;
    CString m_strPathName;
    BOOL m_bModified = FALSE;
    // The file at the path holds what this document stored there; a file
    // that was only opened does not, and Save never writes over it unasked.
    bool m_bFileIsOurs = false;
    // The file as OnSaveDocument last left it: another program may write
    // into it or put another file in its place afterwards.
    FileStamp m_written;
    CDocTemplate* m_pDocTemplate = nullptr;
    std::vector<CView*> m_views;

    DECLARE_MESSAGE_MAP()
};
