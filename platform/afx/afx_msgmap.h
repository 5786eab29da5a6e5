// A part of platform/afx/afx.h, the same on both systems; each system's afx.h
// includes it after its window messages and the types of their parameters.
// Include afx.h, not this.
#pragma once

// ---- Message maps ----------------------------------------------------------

class CCmdTarget;
class CDC;
class CWnd;
typedef LRESULT (*AFX_PMSG)(CCmdTarget* target, WPARAM wParam, LPARAM lParam);

struct AFX_MSGMAP_ENTRY {
    UINT nMessage;  // 0 ends the map
    UINT nCode;     // notification code of WM_COMMAND
    UINT nID;       // control id of WM_COMMAND, otherwise 0
    AFX_PMSG pfn;
};

struct AFX_MSGMAP {
    const AFX_MSGMAP* (*pfnGetBaseMap)();
    const AFX_MSGMAP_ENTRY* lpEntries;
};

// Adapters from a message's two parameters to a handler's own signature;
// the handler may be the class's own or a base class's.
template <class T, auto F>
LRESULT AfxSig_v(CCmdTarget* target, WPARAM, LPARAM) {
    (static_cast<T*>(target)->*F)();
    return 0;
}
template <class T, auto F>
LRESULT AfxSig_vwl(CCmdTarget* target, WPARAM wParam, LPARAM lParam) {
    (static_cast<T*>(target)->*F)(static_cast<UINT>(wParam), lParam);
    return 0;
}
template <class T, auto F>
LRESULT AfxSig_hcur(CCmdTarget* target, WPARAM, LPARAM) {
    return reinterpret_cast<LRESULT>((static_cast<T*>(target)->*F)());
}
template <class T, auto F>
LRESULT AfxSig_lwl(CCmdTarget* target, WPARAM wParam, LPARAM lParam) {
    return (static_cast<T*>(target)->*F)(wParam, lParam);
}
// The one entry that answers every WM_CTLCOLOR* message of Win32; the
// dialog procedure hands it the kind (CTLCOLOR_DLG, CTLCOLOR_STATIC, ...).
inline constexpr UINT AFX_WM_CTLCOLOR = 0x0019;
// AFX_WM_CTLCOLOR carries the device context in wParam and this record in lParam.
struct AFX_CTLCOLOR {
    CWnd* pWnd;
    UINT nCtlType;
};
template <class T, auto F>
LRESULT AfxSig_ctlcolor(CCmdTarget* target, WPARAM wParam, LPARAM lParam) {
    const auto* ctl = reinterpret_cast<const AFX_CTLCOLOR*>(lParam);
    return reinterpret_cast<LRESULT>(
        (static_cast<T*>(target)->*F)(reinterpret_cast<CDC*>(wParam), ctl->pWnd, ctl->nCtlType));
}

#define DECLARE_MESSAGE_MAP()                          \
protected:                                             \
    static const AFX_MSGMAP* GetThisMessageMap();      \
    const AFX_MSGMAP* GetMessageMap() const override;

#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                                \
    const AFX_MSGMAP* theClass::GetMessageMap() const { return GetThisMessageMap(); }        \
    const AFX_MSGMAP* theClass::GetThisMessageMap() {                                         \
        using ThisClass [[maybe_unused]] = theClass; /* unused by an empty map */             \
        using TheBaseClass = baseClass;                                                       \
        static const AFX_MSGMAP_ENTRY messageEntries[] = {
#define END_MESSAGE_MAP()                                                                     \
        {0, 0, 0, nullptr}};                                                                  \
        static const AFX_MSGMAP messageMap = {&TheBaseClass::GetThisMessageMap, messageEntries}; \
        return &messageMap;                                                                   \
    }

#define ON_WM_SYSCOMMAND() {WM_SYSCOMMAND, 0, 0, &AfxSig_vwl<ThisClass, &ThisClass::OnSysCommand>},
#define ON_WM_PAINT() {WM_PAINT, 0, 0, &AfxSig_v<ThisClass, &ThisClass::OnPaint>},
#define ON_WM_QUERYDRAGICON() {WM_QUERYDRAGICON, 0, 0, &AfxSig_hcur<ThisClass, &ThisClass::OnQueryDragIcon>},
#define ON_WM_CTLCOLOR() {AFX_WM_CTLCOLOR, 0, 0, &AfxSig_ctlcolor<ThisClass, &ThisClass::OnCtlColor>},
#define ON_WM_DESTROY() {WM_DESTROY, 0, 0, &AfxSig_v<ThisClass, &ThisClass::OnDestroy>},
#define ON_BN_CLICKED(id, memberFxn) {WM_COMMAND, BN_CLICKED, static_cast<UINT>(id), &AfxSig_v<ThisClass, &ThisClass::memberFxn>},
#define ON_COMMAND(id, memberFxn) ON_BN_CLICKED(id, memberFxn)
#define ON_MESSAGE(message, memberFxn) {message, 0, 0, &AfxSig_lwl<ThisClass, &ThisClass::memberFxn>},

#define afx_msg

class CObject {
public:
    virtual ~CObject() = default;
};

class CCmdTarget : public CObject {
public:
    // Finds the handler of a message in the maps, most derived class first;
    // FALSE when none handles it.
    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);

protected:
    static const AFX_MSGMAP* GetThisMessageMap();
    virtual const AFX_MSGMAP* GetMessageMap() const;
};
