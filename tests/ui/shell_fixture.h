#pragma once

#include "app/form_main.h"
#include "app/page.h"
#include "app/page_registration.h"
#include "app/page_registry.h"
#include "data/global_data.h"
#include "support/test_support.h"
#include "support/ui_support.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <memory>

// A working database opened as the program's data module and the program's pages registered; main
// windows made by a test are destroyed after it. (Message boxes are scripted for every test.)
class ShellTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        globalData = std::make_unique<data::TGlobalData>(database.path(), nullptr);
        data::setGlobalData(globalData.get());
        app::ClearPageRegistry();
        app::RegisterPages();
    }

    void TearDown() override
    {
        while (!app::MainWindowList().isEmpty())
            delete app::MainWindowList().takeFirst();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        app::ClearPageRegistry();
        data::setGlobalData(nullptr);
    }

    QString setting(const QString& key)
    {
        QString value;
        globalData->GetSetting(key, value);
        return value;
    }

    void setSetting(const QString& key, const QString& value) { globalData->SetSetting(key, value); }

    QVariant scalar(const QString& sql) { return globalData->connection().scalar(sql); }
    void execute(const QString& sql) { globalData->connection().execute(sql); }

    testing_support::WorkingDatabase database;
    std::unique_ptr<data::TGlobalData> globalData;
};
