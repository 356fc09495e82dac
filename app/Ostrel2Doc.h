#pragma once
// The document: it holds nothing, and nothing marks it modified.
#include "framework/docview/Document.h"

class COstrel2Doc : public CDocument {
public:
    COstrel2Doc();
    DECLARE_DYNCREATE(COstrel2Doc)
public:
    ~COstrel2Doc() override;
    void Serialize(CArchive& ar) override;
    BOOL OnNewDocument() override;

    DECLARE_MESSAGE_MAP()
};
