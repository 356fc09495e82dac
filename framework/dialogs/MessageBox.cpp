#include "framework/dialogs/MessageBox.h"
#include "framework/dialogs/TestSeams_p.h"

#include "framework/core/AppName.h"
#include "framework/core/Resources.h"
#include "framework/dialogs/DialogModal_p.h"
#include "framework/dialogs/TerminationSignals_p.h"
#include "framework/windows/Wnd.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

namespace {

AfxModalHook& ModalHook()
{
    static AfxModalHook hook;
    return hook;
}

QMessageBox::Icon QtIconFor(UINT nIcon)
{
    switch (nIcon) {
    case MB_ICONERROR: return QMessageBox::Critical;
    case MB_ICONQUESTION: return QMessageBox::Question;
    case MB_ICONINFORMATION: return QMessageBox::Information;
    default: return QMessageBox::Warning;
    }
}

CString ApplicationTitle()
{
    if (const std::string* title = AfxFindString(AFX_IDS_APP_TITLE))
        return CString(*title);
    if (LPCTSTR name = AfxGetAppName(); name && *name)
        return CString(name);
    return CString(QApplication::applicationName().toStdString());
}

INT_PTR ShowMessageBox(const CModalRequest& request)
{
    QMessageBox box(QtIconFor(request.nIcon), QString::fromStdString(request.caption.str()),
                    QString::fromStdString(request.text.str()), QMessageBox::Ok);
    box.setTextFormat(Qt::PlainText);
    if (!request.detail.IsEmpty()) {
        box.setInformativeText(QString::fromStdString(request.detail.str()));
        // A device's name is never markup, whatever it holds.
        if (auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel")))
            label->setTextFormat(Qt::PlainText);
    }
    box.setDefaultButton(QMessageBox::Ok);
    box.setEscapeButton(QMessageBox::Ok);
    AfxExecModal(&box, AfxGetModalOwner(nullptr));
    // One OK button: Enter, Esc and the close box all mean OK.
    return IDOK;
}

// What a request gives back when the application is closing: the box's
// one button, the other requests cancelled.
INT_PTR ClosingAnswer(const CModalRequest& request)
{
    return request.kind == CModalRequest::Kind::MessageBox ? IDOK : IDCANCEL;
}

}  // namespace

AfxModalHook AfxSetModalHook(AfxModalHook hook)
{
    AfxModalHook previous = std::move(ModalHook());
    ModalHook() = std::move(hook);
    return previous;
}

INT_PTR AfxRunModal(CModalRequest& request)
{
    // Nothing more is asked of the user on the way out, by the real UI or the hook.
    if (AfxIsClosing())
        return ClosingAnswer(request);
    CModalRunScope running;
    if (const AfxModalHook& hook = ModalHook())
        return hook(request);
    return request.runDefault ? request.runDefault() : -1;
}

UINT AfxMessageBoxIcon(UINT nType)
{
    switch (nType & MB_ICONMASK) {
    case MB_ICONERROR: return MB_ICONERROR;
    case MB_ICONQUESTION: return MB_ICONQUESTION;
    case MB_ICONINFORMATION: return MB_ICONINFORMATION;
    // No icon asked for, the warning icon, or bits that name no icon.
    default: return MB_ICONEXCLAMATION;
    }
}

int AfxMessageBox(LPCTSTR lpszText, UINT nType, UINT /*nIDHelp*/)
{
    return AfxMessageBoxWithDetail(lpszText, nullptr, nType);
}

int AfxMessageBoxWithDetail(LPCTSTR lpszText, LPCTSTR lpszDetail, UINT nType)
{
    CModalRequest request;
    request.kind = CModalRequest::Kind::MessageBox;
    request.text = CString(lpszText);
    request.detail = lpszDetail ? CString(lpszDetail) : CString();
    request.nType = nType;
    request.nIcon = AfxMessageBoxIcon(nType);
    request.caption = ApplicationTitle();
    request.runDefault = [&request] { return ShowMessageBox(request); };
    return int(AfxRunModal(request));
}

// A window's own box is the application's box, defined with the boxes so that
// windows need not know them.
int CWnd::MessageBox(LPCTSTR lpszText, LPCTSTR, UINT nType)
{
    // Boxes carry the application title whatever caption is asked for.
    return AfxMessageBox(lpszText, nType);
}
