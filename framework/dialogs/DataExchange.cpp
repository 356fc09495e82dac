/*
 * Copies a combo box's selection index to or from a variable, in the direction the exchange object
 * gives.
 */
#include "framework/dialogs/DataExchange.h"

#include "framework/dialogs/Dialog.h"

#include <QComboBox>

void DDX_CBIndex(CDataExchange* pDX, int nIDC, int& index)
{
    if (!pDX || !pDX->m_pDlgWnd)
        return;
    // An id without an open control gives null, which the cast passes on.
    auto* combo = qobject_cast<QComboBox*>(pDX->m_pDlgWnd->GetDlgItemPeer(nIDC));
    if (!combo)
        return;
    if (pDX->m_bSaveAndValidate)
        index = combo->currentIndex();
    else
        combo->setCurrentIndex(index >= 0 && index < combo->count() ? index : -1);
}
