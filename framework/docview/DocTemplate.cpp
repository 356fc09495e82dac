/*
 * Builds documents and frames from runtime classes and a resource id, and keeps the one document
 * of a single-document template. OpenDocumentFile reuses the current document and its frame or
 * creates what is lacking, has the document start new or load a file, and calls InitialUpdateFrame
 * last, when the content is ready. AddDocument and RemoveDocument keep the document's link to its
 * template and m_pOnlyDoc in step, so RemoveDocument has to run before a document goes, or
 * m_pOnlyDoc would dangle.
 */
#include "framework/docview/DocTemplate.h"

#include "framework/core/Resources.h"
#include "framework/dialogs/MessageBox.h"
#include "framework/docview/Document.h"
#include "framework/docview/FrameWnd.h"
#include "framework/docview/View.h"
#include "framework/docview/WinApp.h"
#include "framework/windows/Wnd_p.h"

IMPLEMENT_DYNAMIC(CDocTemplate, CCmdTarget)
IMPLEMENT_DYNAMIC(CSingleDocTemplate, CDocTemplate)

CDocTemplate::CDocTemplate(UINT nIDResource, const CRuntimeClass* pDocClass, const CRuntimeClass* pFrameClass,
                           const CRuntimeClass* pViewClass)
    : m_nIDResource(nIDResource), m_pDocClass(pDocClass), m_pFrameClass(pFrameClass), m_pViewClass(pViewClass)
{
}

CDocTemplate::~CDocTemplate() = default;

BOOL CDocTemplate::GetDocString(CString& rString, DocStringIndex index) const
{
    rString.Empty();
    const std::string* docString = AfxFindString(m_nIDResource);
    if (!docString)
        return FALSE;
    // Each pass skips one newline-ended field. For "Win\nDoc\nNew" and docName (1), the newline
    // found at 3 moves start to 4, and the next one at 7 ends the field, giving "Doc". The last
    // field needs no newline after it.
    size_t start = 0;
    for (int field = 0; field < int(index); ++field) {
        start = docString->find('\n', start);
        if (start == std::string::npos)
            return FALSE;
        ++start;
    }
    const size_t end = docString->find('\n', start);
    rString = CString(docString->substr(start, end == std::string::npos ? std::string::npos : end - start));
    // An empty field counts as missing, which is what makes SetDefaultTitle fall back to the
    // untitled name.
    return !rString.IsEmpty();
}

CDocument* CDocTemplate::CreateNewDocument()
{
    CObject* pObject = m_pDocClass ? m_pDocClass->CreateObject() : nullptr;
    if (!pObject)
        return nullptr;
    // The static_cast below checks nothing itself, so an object of an unrelated class has to be
    // turned away here.
    if (!pObject->IsKindOf(RUNTIME_CLASS(CDocument))) {
        delete pObject;
        return nullptr;
    }
    auto* pDoc = static_cast<CDocument*>(pObject);
    // Virtual: in a single-document template this also makes pDoc the current document, before it
    // has a frame or any content.
    AddDocument(pDoc);
    return pDoc;
}

CFrameWnd* CDocTemplate::CreateNewFrame(CDocument* pDoc, CFrameWnd*)
{
    CObject* pObject = m_pFrameClass ? m_pFrameClass->CreateObject() : nullptr;
    if (!pObject)
        return nullptr;
    if (!pObject->IsKindOf(RUNTIME_CLASS(CFrameWnd))) {
        delete pObject;
        return nullptr;
    }
    auto* pFrame = static_cast<CFrameWnd*>(pObject);
    CCreateContext context;
    context.m_pNewViewClass = m_pViewClass;
    context.m_pCurrentDoc = pDoc;
    context.m_pNewDocTemplate = this;
    context.m_pCurrentFrame = pFrame;
    if (!pFrame->LoadFrame(m_nIDResource, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE, nullptr, &context)) {
        delete pFrame;  // its window, if it got one, is gone already
        return nullptr;
    }
    // Set only once LoadFrame has succeeded. Up to then this method owns the frame and deletes it
    // on failure; from here on the caller must not delete it directly but destroy its window.
    CWndPrivate::SetAutoDelete(*pFrame, true);
    return pFrame;
}

void CDocTemplate::InitialUpdateFrame(CFrameWnd* pFrame, CDocument* pDoc, BOOL bMakeVisible)
{
    pFrame->InitialUpdateFrame(pDoc, bMakeVisible);
}

void CDocTemplate::SetDefaultTitle(CDocument* pDocument)
{
    CString title;
    if (!GetDocString(title, docName)) {
        const std::string* untitled = AfxFindString(AFX_IDS_UNTITLED);
        title = untitled ? CString(*untitled) : CString("Untitled");
    }
    pDocument->SetTitle(title);
}

void CDocTemplate::AddDocument(CDocument* pDoc)
{
    pDoc->SetDocTemplate(this);
}

void CDocTemplate::RemoveDocument(CDocument* pDoc)
{
    // A document that has meanwhile been given to another template keeps that link.
    if (pDoc->GetDocTemplate() == this)
        pDoc->SetDocTemplate(nullptr);
}

CSingleDocTemplate::CSingleDocTemplate(UINT nIDResource, const CRuntimeClass* pDocClass,
                                       const CRuntimeClass* pFrameClass, const CRuntimeClass* pViewClass)
    : CDocTemplate(nIDResource, pDocClass, pFrameClass, pViewClass)
{
}

CSingleDocTemplate::~CSingleDocTemplate()
{
    // Has to happen here: by the time the base destructor runs, m_pOnlyDoc is gone and
    // CloseAllDocuments is pure virtual again.
    CloseAllDocuments();
}

void CSingleDocTemplate::AddDocument(CDocument* pDoc)
{
    CDocTemplate::AddDocument(pDoc);
    m_pOnlyDoc = pDoc;
}

void CSingleDocTemplate::RemoveDocument(CDocument* pDoc)
{
    CDocTemplate::RemoveDocument(pDoc);
    if (m_pOnlyDoc == pDoc)
        m_pOnlyDoc = nullptr;
}

void CSingleDocTemplate::CloseAllDocuments()
{
    if (m_pOnlyDoc)
        m_pOnlyDoc->OnCloseDocument();  // deletes it, which clears m_pOnlyDoc
    // Reached with a document only if closing did not take it off the template. The pointer is
    // copied first because RemoveDocument clears m_pOnlyDoc.
    if (m_pOnlyDoc) {
        CDocument* pDoc = m_pOnlyDoc;
        RemoveDocument(pDoc);
        delete pDoc;
    }
}

// The first view that has a parent frame decides. With no such view the result is nullptr, and
// OpenDocumentFile gives the document a new frame.
CFrameWnd* CSingleDocTemplate::FrameOf(CDocument* pDoc) const
{
    for (CView* pView : pDoc->GetViews()) {
        if (CFrameWnd* pFrame = pView->GetParentFrame())
            return pFrame;
    }
    return nullptr;
}

CDocument* CSingleDocTemplate::OpenDocumentFile(LPCTSTR lpszPathName, BOOL bMakeVisible)
{
    CDocument* pDocument = m_pOnlyDoc;
    CFrameWnd* pFrame = pDocument ? FrameOf(pDocument) : nullptr;
    // Noted separately from bFrameCreated so that a failure undoes only what this call made; a
    // reused document or frame outlives a failed open.
    const bool bCreated = pDocument == nullptr;
    if (bCreated) {
        pDocument = CreateNewDocument();
        if (!pDocument) {
            AfxMessageBox(AfxFindString(AFX_IDP_FAILED_TO_CREATE_DOC)->c_str());
            return nullptr;
        }
    }
    const bool bFrameCreated = pFrame == nullptr;
    if (bFrameCreated) {
        pFrame = CreateNewFrame(pDocument, nullptr);
        if (!pFrame) {
            AfxMessageBox(AfxFindString(AFX_IDP_FAILED_TO_CREATE_DOC)->c_str());
            if (bCreated)
                delete pDocument;
            return nullptr;
        }
    }
    // A failed start leaves behind no window and no document that it made.
    auto abandon = [&] {
        if (bFrameCreated)
            pFrame->DestroyWindow();
        if (bCreated)
            delete pDocument;
    };
    if (!lpszPathName) {
        SetDefaultTitle(pDocument);
        if (!pDocument->OnNewDocument()) {
            abandon();
            return nullptr;
        }
    } else {
        // The flag is cleared for the load and put back if it fails, so a reused document with
        // unsaved changes still counts as modified afterwards.
        const BOOL bWasModified = pDocument->IsModified();
        pDocument->SetModifiedFlag(FALSE);
        if (!pDocument->OnOpenDocument(lpszPathName)) {
            pDocument->SetModifiedFlag(bWasModified);
            abandon();
            return nullptr;
        }
        pDocument->SetPathName(lpszPathName);
    }
    CWinApp* pApp = AfxGetApp();
    // A main window that is already set stays; the frame takes that place only along with a newly
    // created document.
    if (bCreated && pApp && !pApp->m_pMainWnd)
        pApp->m_pMainWnd = pFrame;
    InitialUpdateFrame(pFrame, pDocument, bMakeVisible);
    return pDocument;
}
