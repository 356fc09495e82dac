/*
 * Answers questions of class kinship by following base links from record to record, and keeps a
 * map from names to records. Creating by name takes two steps, FromName and then CreateObject, and
 * either may give null.
 */
#include "framework/core/Object.h"

#include <map>
#include <string>

namespace {

// Filled during static initialisation by IMPLEMENT_DYNCREATE; a function-local
// map so that registration order across files does not matter.
std::map<std::string, const CRuntimeClass*, std::less<>>& ClassRegistry()
{
    static std::map<std::string, const CRuntimeClass*, std::less<>> registry;
    return registry;
}

}  // namespace

const CRuntimeClass CObject::classCObject = {"CObject", nullptr, nullptr};

const CRuntimeClass* CObject::GetRuntimeClass() const
{
    return &classCObject;
}

bool CObject::IsKindOf(const CRuntimeClass* pClass) const
{
    return GetRuntimeClass()->IsDerivedFrom(pClass);
}

CObject* CRuntimeClass::CreateObject() const
{
    return m_pfnCreateObject ? m_pfnCreateObject() : nullptr;
}

bool CRuntimeClass::IsDerivedFrom(const CRuntimeClass* pBase) const
{
    if (!pBase)
        return false;
    for (const CRuntimeClass* pClass = this; pClass; pClass = pClass->m_pBaseClass) {
        // Records are compared by address, not by name; a class counts as derived from itself.
        if (pClass == pBase)
            return true;
    }
    return false;
}

const CRuntimeClass* CRuntimeClass::FromName(std::string_view name)
{
    auto& registry = ClassRegistry();
    // The transparent std::less<> lets a string_view be looked up without building a std::string.
    auto it = registry.find(name);
    return it == registry.end() ? nullptr : it->second;
}

void CRuntimeClass::Register(const CRuntimeClass* pClass)
{
    // A later class of the same name replaces the earlier one.
    if (pClass && pClass->m_lpszClassName)
        ClassRegistry()[pClass->m_lpszClassName] = pClass;
}
