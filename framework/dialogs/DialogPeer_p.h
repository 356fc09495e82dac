#pragma once
// The Qt window of a running CDialog: OK, Enter, Cancel, Esc and the close box
// go to the dialog's handlers, which end it through EndDialog.
#include "framework/windows/WndPeer_p.h"

#include <QDialog>

class CDialog;

class DialogPeer : public TWndPeer<QDialog> {
public:
    explicit DialogPeer(CDialog* pDialog);

    // Ends the modal loop with nResult, bypassing the handlers.
    void Finish(int nResult) { QDialog::done(nResult); }

    void accept() override;
    void reject() override;

private:
    CDialog* m_pDialog;
};
