/*
 * Gives each participating class one static record with its name, an optional factory and its
 * base's record, and macros to declare and define it. A DECLARE macro goes in the class body and
 * the matching IMPLEMENT macro in a single source file; the DYNCREATE pair also supplies the
 * factory and registers the class.
 */
#pragma once
// Run-time class information and dynamic creation by class name.
#include <string_view>

class CObject;

struct CRuntimeClass {
    const char* m_lpszClassName;
    // Null for a class set up with IMPLEMENT_DYNAMIC, which can be identified but not created.
    CObject* (*m_pfnCreateObject)();
    const CRuntimeClass* m_pBaseClass;

    // With the macros' factory, the object comes from new and is the caller's to delete.
    CObject* CreateObject() const;
    bool IsDerivedFrom(const CRuntimeClass* pBase) const;
    // Classes registered by IMPLEMENT_DYNCREATE, found by their name.
    static const CRuntimeClass* FromName(std::string_view name);
    static void Register(const CRuntimeClass* pClass);
};

class CObject {
public:
    virtual ~CObject() = default;
    virtual const CRuntimeClass* GetRuntimeClass() const;
    bool IsKindOf(const CRuntimeClass* pClass) const;
    static const CRuntimeClass classCObject;
};

// Pastes the name into the member's: RUNTIME_CLASS(CCmdTarget) is &CCmdTarget::classCCmdTarget. A
// name qualified by a namespace would not paste.
#define RUNTIME_CLASS(class_name) (&class_name::class##class_name)

#define DECLARE_DYNAMIC(class_name)                                   \
public:                                                               \
    static const CRuntimeClass class##class_name;                     \
    const CRuntimeClass* GetRuntimeClass() const override;

#define DECLARE_DYNCREATE(class_name)                                 \
    DECLARE_DYNAMIC(class_name)                                       \
    static CObject* CreateObject();

#define IMPLEMENT_DYNAMIC(class_name, base_class_name)                \
    const CRuntimeClass class_name::class##class_name = {             \
        #class_name, nullptr, RUNTIME_CLASS(base_class_name)};        \
    const CRuntimeClass* class_name::GetRuntimeClass() const          \
    { return RUNTIME_CLASS(class_name); }

// Needs a default constructor. The static bool exists for its initialiser, which registers the
// class during static initialisation, so lookups by name belong after that.
#define IMPLEMENT_DYNCREATE(class_name, base_class_name)              \
    CObject* class_name::CreateObject() { return new class_name; }    \
    const CRuntimeClass class_name::class##class_name = {             \
        #class_name, &class_name::CreateObject,                       \
        RUNTIME_CLASS(base_class_name)};                              \
    const CRuntimeClass* class_name::GetRuntimeClass() const          \
    { return RUNTIME_CLASS(class_name); }                             \
    static const bool s_registered##class_name =                      \
        (CRuntimeClass::Register(RUNTIME_CLASS(class_name)), true);
