#pragma once
// A test of real dialogs: resources of its own, which a test's SetUp fills and
// installs, and a driver that answers the dialogs; at the end no dialog may
// have hung and the resources are taken away again.
#include "ModalDriver.h"

#include "framework/core/Resources.h"

#include <gtest/gtest.h>

class ModalDialogTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        EXPECT_EQ(m_driver.HungDialogs(), 0);
        AfxSetResources(nullptr);
    }

    ResourceSet m_resources;
    ModalDriver m_driver;
};
