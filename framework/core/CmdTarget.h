#pragma once
// Command targets and their static message tables.
#include "framework/core/AfxTypes.h"
#include "framework/core/Object.h"

#include <variant>

class CCmdTarget;
class CCmdUI;
class CWnd;

// Handler shapes, as member pointers of the table's own class cast to CCmdTarget.
using AFX_PMSG_COMMAND = void (CCmdTarget::*)();
using AFX_PMSG_UPDATE = void (CCmdTarget::*)(CCmdUI*);
using AFX_PMSG_CREATE = int (CCmdTarget::*)(LPCREATESTRUCT);
using AFX_PMSG_VOID = void (CCmdTarget::*)();
using AFX_PMSG_TIMER = void (CCmdTarget::*)(UINT_PTR);
using AFX_PMSG_MOUSE = void (CCmdTarget::*)(UINT, CPoint);
using AFX_PMSG_MOVE = void (CCmdTarget::*)(int, int);
using AFX_PMSG_ACTIVATE = void (CCmdTarget::*)(UINT, CWnd*, BOOL);

using AFX_PMSG = std::variant<std::monostate, AFX_PMSG_COMMAND, AFX_PMSG_UPDATE, AFX_PMSG_CREATE,
                              AFX_PMSG_TIMER, AFX_PMSG_MOUSE, AFX_PMSG_MOVE, AFX_PMSG_ACTIVATE>;

// Notification codes handed to OnCmdMsg.
enum : int { CN_COMMAND = 0, CN_UPDATE_COMMAND_UI = -1 };

struct AFX_MSGMAP_ENTRY {
    UINT nMessage;  // WM_COMMAND with nCode, or a window message
    int nCode;      // CN_COMMAND or CN_UPDATE_COMMAND_UI for WM_COMMAND entries
    UINT nID;       // command id; 0 for window messages
    AFX_PMSG pfn;
};

struct AFX_MSGMAP {
    const AFX_MSGMAP* (*pfnGetBaseMap)();
    const AFX_MSGMAP_ENTRY* lpEntries;  // ends with an entry whose nMessage is 0
};

// Asked by a command's enabling rule; only ever used to disable.
class CCmdUI {
public:
    virtual ~CCmdUI() = default;
    virtual void Enable(BOOL bOn = TRUE);
    virtual void SetCheck(int nCheck = 1);

    // Asks the route starting at pTarget; without a rule, a command is enabled
    // exactly when it has a handler on the route (when bDisableIfNoHandler).
    void DoUpdate(CCmdTarget* pTarget, BOOL bDisableIfNoHandler);

    UINT m_nID = 0;
    BOOL m_bEnabled = TRUE;       // the last state Enable set
    BOOL m_bEnableChanged = FALSE;
};

class CCmdTarget : public CObject {
    DECLARE_DYNAMIC(CCmdTarget)
public:
    CCmdTarget() = default;
    ~CCmdTarget() override = default;

    // nCode CN_COMMAND runs the handler (pExtra nullptr) or, with pExtra not
    // null, only reports whether one exists; CN_UPDATE_COMMAND_UI runs the
    // enabling rule with pExtra as the CCmdUI*. TRUE when an entry was found.
    virtual BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra);

    // The first entry for a window message on this object's table chain.
    const AFX_MSGMAP_ENTRY* FindMessageEntry(UINT nMessage, UINT nID = 0, int nCode = 0) const;

protected:
    static const AFX_MSGMAP* GetThisMessageMap();
    virtual const AFX_MSGMAP* GetMessageMap() const;
};

#define DECLARE_MESSAGE_MAP()                                  \
protected:                                                     \
    static const AFX_MSGMAP* GetThisMessageMap();              \
    const AFX_MSGMAP* GetMessageMap() const override;

#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                       \
    const AFX_MSGMAP* theClass::GetMessageMap() const { return GetThisMessageMap(); } \
    const AFX_MSGMAP* theClass::GetThisMessageMap()                                  \
    {                                                                                \
        using ThisClass [[maybe_unused]] = theClass;                                 \
        using TheBaseClass = baseClass;                                              \
        static const AFX_MSGMAP_ENTRY _messageEntries[] = {

#define END_MESSAGE_MAP()                                                            \
            {0, 0, 0, AFX_PMSG{}}};                                                  \
        static const AFX_MSGMAP messageMap = {&TheBaseClass::GetThisMessageMap,      \
                                              &_messageEntries[0]};                  \
        return &messageMap;                                                          \
    }

#define ON_COMMAND(id, memberFxn) \
    {WM_COMMAND, CN_COMMAND, UINT(id), AFX_PMSG{static_cast<AFX_PMSG_COMMAND>(&ThisClass::memberFxn)}},
#define ON_UPDATE_COMMAND_UI(id, memberFxn) \
    {WM_COMMAND, CN_UPDATE_COMMAND_UI, UINT(id), AFX_PMSG{static_cast<AFX_PMSG_UPDATE>(&ThisClass::memberFxn)}},
#define ON_WM_CREATE() \
    {WM_CREATE, 0, 0, AFX_PMSG{static_cast<AFX_PMSG_CREATE>(&ThisClass::OnCreate)}},
#define ON_WM_DESTROY() \
    {WM_DESTROY, 0, 0, AFX_PMSG{static_cast<AFX_PMSG_VOID>(&ThisClass::OnDestroy)}},
#define ON_WM_PAINT() \
    {WM_PAINT, 0, 0, AFX_PMSG{static_cast<AFX_PMSG_VOID>(&ThisClass::OnPaint)}},
#define ON_WM_TIMER() \
    {WM_TIMER, 0, 0, AFX_PMSG{static_cast<AFX_PMSG_TIMER>(&ThisClass::OnTimer)}},
#define ON_WM_MOUSEMOVE() \
    {WM_MOUSEMOVE, 0, 0, AFX_PMSG{static_cast<AFX_PMSG_MOUSE>(&ThisClass::OnMouseMove)}},
#define ON_WM_MOVE() \
    {WM_MOVE, 0, 0, AFX_PMSG{static_cast<AFX_PMSG_MOVE>(&ThisClass::OnMove)}},
#define ON_WM_ACTIVATE() \
    {WM_ACTIVATE, 0, 0, AFX_PMSG{static_cast<AFX_PMSG_ACTIVATE>(&ThisClass::OnActivate)}},
