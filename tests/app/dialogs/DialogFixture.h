#pragma once
// The application's dialog resources installed, and a driver for the real dialogs.
#include "ModalDriver.h"

#include "framework/core/Resources.h"
#include "res/DialogResources.h"

#include <gtest/gtest.h>

class AppDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        AddDialogResources(m_resources);
        AddIconResources(m_resources);
        m_resources.strings[AFX_IDS_APP_TITLE] = "Ostrel2";
        AfxSetResources(&m_resources);
    }
    void TearDown() override
    {
        EXPECT_EQ(m_driver.HungDialogs(), 0);
        AfxSetResources(nullptr);
    }

    ResourceSet m_resources;
    ModalDriver m_driver;
};
