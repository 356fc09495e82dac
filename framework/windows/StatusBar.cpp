/*
 * Wraps a QStatusBar as a framework window and fills it with one QLabel per indicator id. Create
 * must succeed first, as the pane calls do nothing without a peer; SetIndicators then replaces the
 * whole set of panes, and the text calls reach them by their position in the id array.
 */
#include "framework/windows/StatusBar.h"

#include "framework/core/Resources.h"
#include "framework/windows/WndPeer_p.h"

#include <QLabel>
#include <QMainWindow>
#include <QStatusBar>

IMPLEMENT_DYNAMIC(CStatusBar, CWnd)

CStatusBar::CStatusBar() = default;
CStatusBar::~CStatusBar() = default;

BOOL CStatusBar::Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID)
{
    if (m_pPeer || !pParentWnd || !pParentWnd->GetPeer())
        return FALSE;
    auto* peer = new WndPeerOf<QStatusBar>(this, pParentWnd->GetPeer());
    peer->setSizeGripEnabled(true);
    CREATESTRUCT cs;
    // Created without WS_VISIBLE, so that the bar is shown only once it sits in its frame.
    cs.style = dwStyle & ~DWORD(WS_VISIBLE);
    if (!CreatePeer(peer, cs, pParentWnd, nID))
        return FALSE;
    // Under a parent that is no QMainWindow the bar stays a plain child.
    if (auto* frame = qobject_cast<QMainWindow*>(pParentWnd->GetPeer()))
        frame->setStatusBar(peer);
    peer->setVisible((dwStyle & WS_VISIBLE) != 0);
    m_dwStyle = dwStyle & ~DWORD(WS_VISIBLE);
    return TRUE;
}

QStatusBar* CStatusBar::GetStatusBarPeer() const
{
    return static_cast<QStatusBar*>(m_pPeer);
}

void CStatusBar::RemovePanes()
{
    for (QLabel* pane : m_panes) {
        GetStatusBarPeer()->removeWidget(pane);
        // removeWidget only takes the label off the bar and hides it, so it has to be deleted as
        // well.
        delete pane;
    }
    m_panes.clear();
}

BOOL CStatusBar::SetIndicators(const UINT* lpIDArray, int nIDCount)
{
    if (!m_pPeer || nIDCount < 0 || (nIDCount > 0 && !lpIDArray))
        return FALSE;
    RemovePanes();
    QStatusBar* bar = GetStatusBarPeer();
    bool messagePaneMade = false;
    for (int i = 0; i < nIDCount; ++i) {
        auto* pane = new QLabel(bar);
        const UINT id = lpIDArray[i];
        // Only the first separator stretches; a later one becomes a permanent pane without text.
        if (id == ID_SEPARATOR && !messagePaneMade) {
            // The message line starts as the idle message.
            if (const std::string* idle = AfxFindString(AFX_IDS_IDLEMESSAGE))
                pane->setText(QString::fromStdString(*idle));
            bar->addWidget(pane, 1);
            messagePaneMade = true;
        } else {
            if (const std::string* text = id == ID_SEPARATOR ? nullptr : AfxFindString(id))
                pane->setText(QString::fromStdString(*text));
            bar->addPermanentWidget(pane);
        }
        // An id without a string still gets its pane, which keeps pane indexes equal to array
        // indexes.
        m_panes.push_back(pane);
    }
    return TRUE;
}

BOOL CStatusBar::SetPaneText(int nIndex, LPCTSTR lpszNewText, BOOL)
{
    if (nIndex < 0 || nIndex >= GetCount() || !m_pPeer)
        return FALSE;
    // The text is read as UTF-8, and a null pointer clears the pane.
    m_panes[size_t(nIndex)]->setText(QString::fromUtf8(lpszNewText ? lpszNewText : ""));
    return TRUE;
}

CString CStatusBar::GetPaneText(int nIndex) const
{
    if (nIndex < 0 || nIndex >= GetCount() || !m_pPeer)
        return CString();
    return CString(m_panes[size_t(nIndex)]->text().toStdString());
}
