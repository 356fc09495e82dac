/*
 * Supplies a document type that the framework can create by its run-time class; Serialize ignores
 * its archive, so no content is read or written.
 */
#include "app/Ostrel2Doc.h"

IMPLEMENT_DYNCREATE(COstrel2Doc, CDocument)

BEGIN_MESSAGE_MAP(COstrel2Doc, CDocument)
END_MESSAGE_MAP()

COstrel2Doc::COstrel2Doc() = default;
COstrel2Doc::~COstrel2Doc() = default;

void COstrel2Doc::Serialize(CArchive&)
{
}

BOOL COstrel2Doc::OnNewDocument()
{
    return CDocument::OnNewDocument() ? TRUE : FALSE;
}
