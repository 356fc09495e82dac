#include "framework/dialogs/FileDialog.h"

#include "framework/core/Resources.h"
#include "framework/dialogs/MessageBox.h"
#include "framework/windows/Wnd.h"

#include <QFileDialog>

namespace {

CString FrameworkString(UINT nID)
{
    const std::string* text = AfxFindString(nID);
    return text ? CString(*text) : CString();
}

// Every file matches: the documents name no file type of their own.
// Qt reads the last parenthesised part as the patterns.
QString AllFilesFilter(const CString& name)
{
    return QString::fromStdString(name.str()) + " (*)";
}

}  // namespace

BOOL AfxPromptFileName(CString& fileName, BOOL bOpenFileDialog, CWnd* pOwner)
{
    CModalRequest request;
    request.kind = CModalRequest::Kind::FileDialog;
    request.bSave = !bOpenFileDialog;
    request.caption = FrameworkString(bOpenFileDialog ? AFX_IDS_OPENFILE : AFX_IDS_SAVEFILE);
    request.filter = FrameworkString(AFX_IDS_ALLFILTER);
    request.fileName = fileName;
    request.runDefault = [&request, pOwner]() -> INT_PTR {
        QWidget* owner = pOwner ? pOwner->GetPeer() : nullptr;
        const QString caption = QString::fromStdString(request.caption.str());
        const QString start = QString::fromStdString(request.fileName.str());
        const QString filter = AllFilesFilter(request.filter);
        // The pattern after the name matches every file; only the name is shown.
        // Qt's save dialog asks before it lets an existing file be chosen.
        const auto options = QFileDialog::HideNameFilterDetails;
        const QString chosen = request.bSave
                                   ? QFileDialog::getSaveFileName(owner, caption, start, filter, nullptr, options)
                                   : QFileDialog::getOpenFileName(owner, caption, start, filter, nullptr, options);
        if (chosen.isEmpty())
            return IDCANCEL;
        request.fileName = CString(chosen.toStdString());
        return IDOK;
    };
    if (AfxRunModal(request) != IDOK || request.fileName.IsEmpty())
        return FALSE;
    fileName = request.fileName;
    return TRUE;
}
