#pragma once
// Running a Qt dialog modally over an owner window, as the platform's modal
// loop does: owner disabled meanwhile, dialog centred over it.
class CWnd;
class QDialog;

// The window that owns a modal dialog: pParent if given, else the main window.
CWnd* AfxGetModalOwner(CWnd* pParent);
// Centres pDialog over pOwner (or the screen without one), runs it and returns
// exec()'s result; pOwner is disabled meanwhile and enabled again after.
int AfxExecModal(QDialog* pDialog, CWnd* pOwner);
// Ends every modal dialog and box that is open as cancelled (QDialog::Rejected).
void AfxCancelModalLoops();
