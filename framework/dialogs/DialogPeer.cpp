#include "framework/dialogs/DialogPeer_p.h"

#include "framework/dialogs/Dialog.h"

DialogPeer::DialogPeer(CDialog* pDialog) : TWndPeer<QDialog>(pDialog), m_pDialog(pDialog) {}

void DialogPeer::accept()
{
    if (Owner())
        m_pDialog->HandleButton(IDOK);
}

void DialogPeer::reject()
{
    // Esc arrives here, as IDCANCEL does on the original platform; the close
    // box reaches the dialog's OnClose through the peer's close event.
    if (Owner())
        m_pDialog->HandleButton(IDCANCEL);
}
