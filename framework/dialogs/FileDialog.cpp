#include "framework/dialogs/FileDialog.h"

#include "framework/core/Resources.h"
#include "framework/dialogs/ModalRequest_p.h"
#include "framework/windows/Wnd.h"

#include <QFile>
#include <QFileDialog>
#include <QMessageBox>

#include <sys/stat.h>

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

// Qt holds file names as text, and a name that is no UTF-8 does not come
// back from it as the same bytes.
QString NameShown(const std::string& bytes)
{
    return QFile::decodeName(QByteArray::fromStdString(bytes));
}

// The bytes of the name chosen: those proposed when it is the name proposed,
// the proposed folder's own when it is a file in that folder.
std::string NameChosen(const QString& chosen, const std::string& proposed)
{
    if (chosen == NameShown(proposed))
        return proposed;
    const size_t slash = proposed.rfind('/');
    if (slash != std::string::npos) {
        const std::string folder = proposed.substr(0, slash + 1);
        const QString folderShown = NameShown(folder);
        const QString rest = chosen.mid(folderShown.size());
        if (chosen.startsWith(folderShown) && !rest.contains(u'/'))
            return folder + QFile::encodeName(rest).toStdString();
    }
    return QFile::encodeName(chosen).toStdString();
}

// Qt asked before an existing file was chosen, but of the name it knew; the
// file these bytes name is asked about here, in the same words.
bool MayReplace(QWidget* owner, const QString& caption, const QString& chosen, const std::string& bytes)
{
    struct stat info {};
    if (QFile::encodeName(chosen).toStdString() == bytes || ::stat(bytes.c_str(), &info) != 0)
        return true;
    const QString text = QFileDialog::tr("%1 already exists.\nDo you want to replace it?");
    const QString name = NameShown(bytes.substr(bytes.rfind('/') + 1));
    return QMessageBox::warning(owner, caption, text.arg(name), QMessageBox::Yes | QMessageBox::No,
                                QMessageBox::No) == QMessageBox::Yes;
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
        const QString start = NameShown(request.fileName.str());
        const QString filter = AllFilesFilter(request.filter);
        // The pattern after the name matches every file; only the name is shown.
        // Qt's save dialog asks before it lets an existing file be chosen.
        const auto options = QFileDialog::HideNameFilterDetails;
        const QString chosen = request.bSave
                                   ? QFileDialog::getSaveFileName(owner, caption, start, filter, nullptr, options)
                                   : QFileDialog::getOpenFileName(owner, caption, start, filter, nullptr, options);
        if (chosen.isEmpty())
            return IDCANCEL;
        const std::string bytes = NameChosen(chosen, request.fileName.str());
        if (request.bSave && !MayReplace(owner, caption, chosen, bytes))
            return IDCANCEL;
        request.fileName = CString(bytes);
        return IDOK;
    };
    if (AfxRunModal(request) != IDOK || request.fileName.IsEmpty())
        return FALSE;
    fileName = request.fileName;
    return TRUE;
}
