/*
 * Finds handlers for commands and window messages in static tables, searching from the object's
 * own class up through its bases. OnCmdMsg runs the command entry found, or only reports it, and
 * DoUpdate calls OnCmdMsg up to twice: for an enabling rule, then to learn whether a handler
 * exists.
 */
#include "framework/core/CmdTarget.h"

IMPLEMENT_DYNAMIC(CCmdTarget, CObject)

namespace {

bool IsCommandEntry(const AFX_MSGMAP_ENTRY& entry, UINT nID, int nCode)
{
    return entry.nMessage == WM_COMMAND && entry.nCode == nCode && entry.nID == nID;
}

}  // namespace

const AFX_MSGMAP* CCmdTarget::GetThisMessageMap()
{
    static const AFX_MSGMAP_ENTRY entries[] = {{0, 0, 0, AFX_PMSG{}}};
    // The null base function ends every chain that reaches this table.
    static const AFX_MSGMAP messageMap = {nullptr, &entries[0]};
    return &messageMap;
}

const AFX_MSGMAP* CCmdTarget::GetMessageMap() const
{
    return GetThisMessageMap();
}

const AFX_MSGMAP_ENTRY* CCmdTarget::FindMessageEntry(UINT nMessage, UINT nID, int nCode) const
{
    // The virtual call starts at the most derived table, so a derived entry hides a base's entry
    // with the same message, id and code.
    for (const AFX_MSGMAP* pMap = GetMessageMap(); pMap;
         pMap = pMap->pfnGetBaseMap ? pMap->pfnGetBaseMap() : nullptr) {
        for (const AFX_MSGMAP_ENTRY* pEntry = pMap->lpEntries; pEntry->nMessage != 0; ++pEntry) {
            if (pEntry->nMessage == nMessage && pEntry->nID == nID && pEntry->nCode == nCode)
                return pEntry;
        }
    }
    return nullptr;
}

BOOL CCmdTarget::OnCmdMsg(UINT nID, int nCode, void* pExtra)
{
    const AFX_MSGMAP_ENTRY* pEntry = FindMessageEntry(WM_COMMAND, nID, nCode);
    if (!pEntry || !IsCommandEntry(*pEntry, nID, nCode))
        return FALSE;
    if (nCode == CN_UPDATE_COMMAND_UI) {
        // Null when the entry holds another handler shape, which is then refused rather than
        // called with the wrong signature.
        const auto* pfn = std::get_if<AFX_PMSG_UPDATE>(&pEntry->pfn);
        if (!pfn || !pExtra)
            return FALSE;
        (this->*(*pfn))(static_cast<CCmdUI*>(pExtra));
        return TRUE;
    }
    const auto* pfn = std::get_if<AFX_PMSG_COMMAND>(&pEntry->pfn);
    if (!pfn)
        return FALSE;
    if (!pExtra)  // a non-null pExtra only asks whether the handler exists
        (this->*(*pfn))();
    return TRUE;
}

void CCmdUI::Enable(BOOL bOn)
{
    m_bEnabled = bOn;
    m_bEnableChanged = TRUE;
}

void CCmdUI::SetCheck(int)
{
    // Menus here carry no check marks.
}

void CCmdUI::DoUpdate(CCmdTarget* pTarget, BOOL bDisableIfNoHandler)
{
    // Cleared first, so that one CCmdUI can serve several commands in turn.
    m_bEnableChanged = FALSE;
    m_bEnabled = TRUE;
    if (!pTarget)
        return;
    pTarget->OnCmdMsg(m_nID, CN_UPDATE_COMMAND_UI, this);
    // A rule that left the command alone keeps it enabled only when some
    // target on the route would carry it out.
    if (bDisableIfNoHandler && !m_bEnableChanged)
        Enable(pTarget->OnCmdMsg(m_nID, CN_COMMAND, this));
}
