#pragma once

#include "core/app_error.h"
#include "printing/docx_document.h"
#include "printing/page_counter.h"
#include "printing/wordml.h"

#include <atomic>

namespace testing_support {

// Lays a document out as so many paragraphs a page (every paragraph one line, the way the
// achievement template's lines are measured), without a word processor. While `*failing` is
// set it fails as a word processor that does not answer.
class FakePageCounter : public printing::PageCounter
{
public:
    explicit FakePageCounter(int linesPerPage = 22, const std::atomic<bool>* failing = nullptr)
        : m_linesPerPage(linesPerPage)
        , m_failing(failing)
    {
    }

    int countPages(const QString& docxPath) override
    {
        ++counts;
        if (m_failing && *m_failing)
            throw core::AppError(QStringLiteral("无法统计文档页数：LibreOffice 排版文档超时"));
        const printing::DocxDocument document = printing::DocxDocument::open(docxPath);
        int paragraphs = 0;
        for (pugi::xml_node node : document.body().children())
            paragraphs += printing::wordml::is(node, "w:p") ? 1 : 0;
        return qMax(1, (paragraphs + m_linesPerPage - 1) / m_linesPerPage);
    }

    std::atomic<int> counts{0};

private:
    int m_linesPerPage;
    const std::atomic<bool>* m_failing;
};

} // namespace testing_support
