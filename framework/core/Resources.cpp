/*
 * Keeps one pointer to the application's resource tables and looks things up through it. A string
 * id is sought in that set first and among the built-in texts second, so an application entry
 * hides the built-in one with the same id.
 */
#include "framework/core/Resources.h"

namespace {

const ResourceSet* g_pResources = nullptr;

// Texts the framework itself shows; found when the application's table has none.
const std::map<UINT, std::string>& FrameworkStrings()
{
    static const std::map<UINT, std::string> strings = {
        {AFX_IDS_OPENFILE, "Open"},
        {AFX_IDS_SAVEFILE, "Save As"},
        {AFX_IDS_ALLFILTER, "All Files (*.*)"},
        {AFX_IDS_UNTITLED, "Untitled"},
        {AFX_IDP_FAILED_TO_OPEN_DOC, "Failed to open document."},
        {AFX_IDP_FAILED_TO_SAVE_DOC, "Failed to save document."},
        {AFX_IDP_FAILED_TO_CREATE_DOC, "Failed to create empty document."},
    };
    return strings;
}

}  // namespace

void AfxSetResources(const ResourceSet* pResources)
{
    // The set is not copied, so it must outlive every later lookup; null brings back the empty
    // set.
    g_pResources = pResources;
}

const ResourceSet& AfxGetResources()
{
    static const ResourceSet empty;
    return g_pResources ? *g_pResources : empty;
}

const std::string* AfxFindString(UINT nID)
{
    const auto& strings = AfxGetResources().strings;
    if (auto it = strings.find(nID); it != strings.end())
        return &it->second;
    const auto& own = FrameworkStrings();
    if (auto it = own.find(nID); it != own.end())
        return &it->second;
    return nullptr;
}
