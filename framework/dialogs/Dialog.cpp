#include "framework/dialogs/Dialog.h"

#include "framework/core/Resources.h"
#include "framework/dialogs/DialogBuilder_p.h"
#include "framework/dialogs/DialogModal_p.h"
#include "framework/dialogs/ModalRequest_p.h"
#include "framework/windows/WndPeer_p.h"

#include <QDialog>

#include <memory>

namespace {

// The Qt window of a running CDialog: OK, Enter, Cancel, Esc and the close box
// go to the dialog's handlers, which end it through EndDialog.
class DialogPeer : public WndPeerOf<QDialog> {
public:
    explicit DialogPeer(CDialog* pDialog) : WndPeerOf<QDialog>(pDialog), m_pDialog(pDialog) {}

    // Ends the modal loop with nResult, bypassing the handlers.
    void Finish(int nResult) { QDialog::done(nResult); }

    void accept() override
    {
        if (Owner())
            m_pDialog->HandleButton(IDOK);
    }
    void reject() override
    {
        // Esc arrives here, as IDCANCEL does on the original platform; the
        // close box reaches the dialog's OnClose through the peer's close event.
        if (Owner())
            m_pDialog->HandleButton(IDCANCEL);
    }

private:
    CDialog* m_pDialog;
};

}  // namespace

IMPLEMENT_DYNAMIC(CDialog, CWnd)

BEGIN_MESSAGE_MAP(CDialog, CWnd)
END_MESSAGE_MAP()

CDialog::CDialog(UINT nIDTemplate, CWnd* pParentWnd) : m_nIDTemplate(nIDTemplate)
{
    m_pParentWnd = pParentWnd;
}

CDialog::~CDialog() = default;

INT_PTR CDialog::DoModal()
{
    CModalRequest request;
    request.kind = CModalRequest::Kind::Dialog;
    request.pDialog = this;
    request.nIDTemplate = m_nIDTemplate;
    const auto& dialogs = AfxGetResources().dialogs;
    if (const auto found = dialogs.find(m_nIDTemplate); found != dialogs.end())
        request.caption = CString(found->second.caption);
    request.runDefault = [this] { return RunModal(); };
    return AfxRunModal(request);
}

INT_PTR CDialog::RunModal()
{
    if (HasPeer())
        return -1;  // already open
    const ResourceSet& resources = AfxGetResources();
    const auto dlg = resources.dialogs.find(m_nIDTemplate);
    if (dlg == resources.dialogs.end())
        return -1;
    const auto init = resources.dialogInit.find(m_nIDTemplate);

    auto peer = std::make_unique<DialogPeer>(this);
    BuiltDialog built;
    if (!BuildDialog(peer.get(), dlg->second, init == resources.dialogInit.end() ? nullptr : &init->second,
                     [this](int nID) { HandleButton(nID); }, built))
        return -1;

    m_controls = std::move(built.controls);
    m_items = std::move(built.items);
    m_bEnded = false;
    m_nModalResult = -1;
    DialogPeer* window = peer.get();
    // The dialog stays a top-level window; its parent is only its owner.
    AttachPeer(peer.release(), m_pParentWnd);

    if (OnInitDialog() && built.pFirstTabStop)
        built.pFirstTabStop->setFocus(Qt::TabFocusReason);
    if (!m_bEnded)
        AfxExecModal(window, AfxGetModalOwner(m_pParentWnd));
    // A loop that ended without EndDialog (the application quitting) confirmed nothing.
    const INT_PTR result = m_bEnded ? m_nModalResult : IDCANCEL;

    DestroyWindow();
    m_controls.clear();
    m_items.clear();
    return result;
}

BOOL CDialog::OnInitDialog()
{
    UpdateData(FALSE);
    return TRUE;
}

BOOL CDialog::UpdateData(BOOL bSaveAndValidate)
{
    CDataExchange dx(this, bSaveAndValidate);
    DoDataExchange(&dx);
    return TRUE;
}

void CDialog::EndDialog(int nResult)
{
    if (m_bEnded)
        return;
    m_bEnded = true;
    m_nModalResult = nResult;
    if (auto* window = dynamic_cast<DialogPeer*>(m_pPeer))
        window->Finish(nResult);
}

QDialog* CDialog::GetDialogPeer() const
{
    return dynamic_cast<QDialog*>(m_pPeer);
}

QWidget* CDialog::GetDlgItemPeer(int nID) const
{
    const auto found = m_controls.find(nID);
    return !m_pPeer || found == m_controls.end() ? nullptr : found->second;
}

QWidget* CDialog::GetItemPeer(int nIndex) const
{
    if (!m_pPeer || nIndex < 0 || nIndex >= int(m_items.size()))
        return nullptr;
    return m_items[std::size_t(nIndex)];
}

void CDialog::OnClose()
{
    OnCancel();
}

void CDialog::HandleButton(int nID)
{
    if (nID == IDOK)
        OnOK();
    else if (nID == IDCANCEL)
        OnCancel();
    else
        OnCmdMsg(UINT(nID), CN_COMMAND, nullptr);
}

void CDialog::OnOK()
{
    if (UpdateData(TRUE))
        EndDialog(IDOK);
}

void CDialog::OnCancel()
{
    EndDialog(IDCANCEL);
}

void CDialog::DoDataExchange(CDataExchange*) {}
