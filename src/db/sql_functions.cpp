/*
 * Adds to an SQLite connection the scalar functions IIf, Len and CStr and a PINYIN collation that
 * sorts text by the Chinese locale. registerSqlFunctions registers them one after another and
 * throws through check at the first failure. SQLite then calls the callbacks while statements run.
 */
#include "db/sql_functions.h"

#include "db/db_error.h"
#include "db/statement.h"

#include <QCollator>
#include <QLocale>
#include <QString>

#include <sqlcipher/sqlite3.h>

namespace db {

namespace {

// NULL is false and an integer is true when nonzero. Every other type, text and blobs included,
// goes through SQLite's numeric conversion, so '3' is true and 'abc' (0.0) is false.
bool isTrue(sqlite3_value* value)
{
    switch (sqlite3_value_type(value)) {
    case SQLITE_NULL:
        return false;
    case SQLITE_INTEGER:
        return sqlite3_value_int64(value) != 0;
    default:
        return sqlite3_value_double(value) != 0.0;
    }
}

void iifFunction(sqlite3_context* context, int argc, sqlite3_value** argv)
{
    // The function is registered with argument count -1, so SQLite accepts any count and the range
    // is enforced here. With two arguments, a false condition yields NULL.
    if (argc < 2 || argc > 3) {
        sqlite3_result_error(context, "IIf needs two or three arguments", -1);
        return;
    }
    if (isTrue(argv[0]))
        sqlite3_result_value(context, argv[1]);
    else if (argc == 3)
        sqlite3_result_value(context, argv[2]);
    else
        sqlite3_result_null(context);
}

// Counts UTF-16 code units of the text form, not bytes. For '中文' the UTF-8 text is 6 bytes but the
// result is 2.
void lenFunction(sqlite3_context* context, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    // sqlite3_value_text is called before sqlite3_value_bytes so that the byte count refers to the
    // converted UTF-8 text.
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
    const QString string = QString::fromUtf8(text, sqlite3_value_bytes(argv[0]));
    sqlite3_result_int64(context, string.size());
}

void cstrFunction(sqlite3_context* context, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
    sqlite3_result_text(context, text, sqlite3_value_bytes(argv[0]), SQLITE_TRANSIENT);
}

// SQLite passes byte ranges without a terminating NUL, so the lengths must be used. The sign of
// compare gives the order.
int pinyinCompare(void* collator, int lengthA, const void* a, int lengthB, const void* b)
{
    const QString left = QString::fromUtf8(static_cast<const char*>(a), lengthA);
    const QString right = QString::fromUtf8(static_cast<const char*>(b), lengthB);
    return static_cast<QCollator*>(collator)->compare(left, right);
}

void destroyCollator(void* collator)
{
    delete static_cast<QCollator*>(collator);
}

void check(sqlite3* db, int rc)
{
    if (rc != SQLITE_OK)
        throw engineError(db, rc);
}

} // namespace

void registerSqlFunctions(sqlite3* db)
{
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    check(db, sqlite3_create_function_v2(db, "IIf", -1, flags, nullptr, iifFunction, nullptr, nullptr, nullptr));
    check(db, sqlite3_create_function_v2(db, "Len", 1, flags, nullptr, lenFunction, nullptr, nullptr, nullptr));
    check(db, sqlite3_create_function_v2(db, "CStr", 1, flags, nullptr, cstrFunction, nullptr, nullptr, nullptr));
    // On success SQLite owns the collator and frees it through destroyCollator.
    auto* collator = new QCollator(QLocale(QLocale::Chinese, QLocale::China));
    check(db, sqlite3_create_collation_v2(db, "PINYIN", SQLITE_UTF8, collator, pinyinCompare, destroyCollator));
}

} // namespace db
