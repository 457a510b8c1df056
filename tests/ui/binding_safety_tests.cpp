#include "app/application.h"
#include "candidates/candidate_creator.h"
#include "candidates/candidate_dossier.h"
#include "candidates/ui/base_tab.h"
#include "candidates/ui/page_candedit.h"
#include "core/app_error.h"
#include "db/connection.h"
#include "db/db_error.h"
#include "db/query.h"
#include "db/table_copy.h"
#include "shell_fixture.h"
#include "support/ui_support.h"
#include "widgets/error_handler.h"
#include "widgets/field_binding.h"
#include "widgets/nullable_date_edit.h"
#include "widgets/row_source_model.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include <functional>
#include <memory>

namespace {

using testing_support::typeText;

TEST(ErrorHandler, GuardedSlotsTakeTheSignalsArgumentsTheyNeedAndTheDefaultOnlyLogs)
{
    const widgets::ErrorHandler previous = widgets::setErrorHandler({});
    QLineEdit edit;
    QStringList seen;
    struct Receiver
    {
        QStringList* seen;
        void onText(const QString& text) { seen->append(text); }
        void fail() { throw std::runtime_error("fail"); }
    } receiver{&seen};
    QObject::connect(&edit, &QLineEdit::textChanged, &edit, widgets::guarded(&receiver, &Receiver::onText));
    QObject::connect(&edit, &QLineEdit::textChanged, &edit, widgets::guarded(&receiver, &Receiver::fail));
    edit.setText(QStringLiteral("a"));
    EXPECT_EQ(seen, QStringList({"a"}));

    QStringList handled;
    widgets::setErrorHandler([&] { handled << widgets::currentExceptionText(); });
    QObject::connect(&edit, &QLineEdit::returnPressed, &edit,
                     widgets::guarded([] { throw core::AppError(QStringLiteral("失败")); }));
    Q_EMIT edit.returnPressed();
    edit.setText(QStringLiteral("b"));
    EXPECT_EQ(handled, QStringList({"失败", "fail"}));
    widgets::setErrorHandler(previous);
}

} // namespace
