#pragma once
// A modal dialog built from a dialog template of the application's resources.
#include "framework/dialogs/DataExchange.h"
#include "framework/windows/Wnd.h"

#include <map>
#include <vector>

class QDialog;
class QWidget;

class CDialog : public CWnd {
    DECLARE_DYNAMIC(CDialog)
public:
    explicit CDialog(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
    ~CDialog() override;

    // Runs the dialog through the modal hook: IDOK, IDCANCEL, or -1 when the
    // template is missing or the dialog cannot be built.
    virtual INT_PTR DoModal();
    // Loads the controls from the members; TRUE puts the focus on the first tab stop.
    virtual BOOL OnInitDialog();
    // TRUE: controls to members; FALSE: members to controls. Never fails here.
    BOOL UpdateData(BOOL bSaveAndValidate = TRUE);
    // Ends the running dialog; DoModal then returns nResult.
    void EndDialog(int nResult);

    UINT GetTemplateId() const { return m_nIDTemplate; }
    // The open dialog's window and its controls; null while it is not open.
    QDialog* GetDialogPeer() const;
    QWidget* GetDlgItemPeer(int nID) const;
    // The open dialog's control made from template item nIndex (0 first).
    QWidget* GetItemPeer(int nIndex) const;

    // The close box is Cancel.
    void OnClose() override;
    // A push button or key of the running dialog: IDOK and IDCANCEL end it.
    void HandleButton(int nID);

protected:
    virtual void OnOK();
    virtual void OnCancel();
    virtual void DoDataExchange(CDataExchange* pDX);

    DECLARE_MESSAGE_MAP()

private:
    INT_PTR RunModal();

    UINT m_nIDTemplate;
    std::map<int, QWidget*> m_controls;
    std::vector<QWidget*> m_items;
    int m_nModalResult = -1;
    bool m_bEnded = false;
};
