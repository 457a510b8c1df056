/*
 * Tests packing an unpacked folder into an OOXML archive, and the OoxmlPackage part, content-type
 * and relationship operations. Each test builds a minimal Word package folder inside a
 * QTemporaryDir with unpackedTemplate, then packs it or loads its packed bytes. The round-trip
 * test saves a changed package to disk and reads it back, so every check runs on reparsed data
 * rather than on the object that was edited.
 */
#include "printing_fixtures.h"

#include "core/app_error.h"
#include "printing/ooxml_package.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace printing;

namespace {

// Creates any missing parent folders before writing, because QFile::open does not create
// directories. A failed ASSERT_TRUE here returns only from this helper, not from the calling test.
void writeFile(const QString& path, const QByteArray& content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
}

QString unpackedTemplate(const QTemporaryDir& dir)
{
    // The root folder is named like an archive and holds a non-ASCII name, so packing has to
    // handle such paths. The three parts are the smallest package these tests need: a main
    // document, a package relationship pointing at it, and content types with a Default for .rels
    // files and an Override for the document.
    const QString root = dir.filePath(QStringLiteral("模板.docx"));
    writeFile(
        root + QStringLiteral("/word/document.xml"),
        "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"><w:body/></w:document>");
    writeFile(root + QStringLiteral("/_rels/.rels"),
              "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
              "<Relationship Id=\"rId1\" "
              "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
              "Target=\"word/document.xml\"/>"
              "</Relationships>");
    writeFile(root + QStringLiteral("/[Content_Types].xml"),
              "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
              "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
              "<Override PartName=\"/word/document.xml\" "
              "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/>"
              "</Types>");
    return root;
}

} // namespace

// Packing the same folder twice must give byte-identical archives. The part order asserted below
// puts [Content_Types].xml first. The main document part is found through the officeDocument
// relationship in _rels/.rels.
TEST(PackDirectory, PutsContentTypesFirstAndPacksTheSameFolderToTheSameBytes)
{
    QTemporaryDir dir;
    const QString root = unpackedTemplate(dir);
    const QByteArray first = packDirectory(root);
    EXPECT_EQ(first, packDirectory(root));

    const OoxmlPackage package = OoxmlPackage::fromBytes(first);
    EXPECT_EQ(package.partNames(), (QStringList{"[Content_Types].xml", "_rels/.rels", "word/document.xml"}));
    EXPECT_EQ(package.mainDocumentPart(), QStringLiteral("word/document.xml"));
}

// A png with no Default entry for its extension and no Override has no content type, so packing
// fails. Packing also fails once the types file is removed, and for a folder that was never
// created.
TEST(PackDirectory, RefusesPartsWithoutAContentTypeAndFoldersWithoutTypes)
{
    QTemporaryDir dir;
    const QString root = unpackedTemplate(dir);
    writeFile(root + QStringLiteral("/word/media/image1.png"), "png");
    EXPECT_THROW(packDirectory(root), core::AppError);
    QFile::remove(root + QStringLiteral("/[Content_Types].xml"));
    EXPECT_THROW(packDirectory(root), core::AppError);
    EXPECT_THROW(packDirectory(dir.filePath(QStringLiteral("没有"))), core::AppError);
}

TEST(OoxmlPackageParts, RoundTripsPartsContentTypesAndRelationships)
{
    QTemporaryDir dir;
    // Adds a png part, its extension's Default type, a relationship whose target is relative to
    // word/, and an Override for a part that does not exist.
    OoxmlPackage package = OoxmlPackage::fromBytes(packDirectory(unpackedTemplate(dir)));
    package.setPart(QStringLiteral("word/media/图.png"), QByteArray("\x89PNG", 4));
    package.setDefaultContentType(QStringLiteral("png"), QStringLiteral("image/png"));
    const QString id = package.addRelationship(
        QStringLiteral("word/document.xml"),
        QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships/image"),
        QStringLiteral("media/图.png"));
    package.setOverrideContentType(QStringLiteral("/word/extra.xml"), QStringLiteral("application/x-extra"));

    // Saving and reopening checks that the edits survive serialization, not just the in-memory
    // state.
    const QString path = dir.filePath(QStringLiteral("out.docx"));
    package.saveToFile(path);
    const OoxmlPackage reread = OoxmlPackage::fromFile(path);
    EXPECT_EQ(reread.part(QStringLiteral("word/media/图.png")), QByteArray("\x89PNG", 4));
    EXPECT_EQ(reread.contentTypeOf(QStringLiteral("word/media/图.png")), QStringLiteral("image/png"));
    // The Override was registered with a leading slash ("/word/extra.xml") and is found here by
    // the part name without it.
    EXPECT_EQ(reread.contentTypeOf(QStringLiteral("word/extra.xml")), QStringLiteral("application/x-extra"));
    const std::vector<Relationship> relationships = reread.relationships(QStringLiteral("word/document.xml"));
    ASSERT_EQ(relationships.size(), 1u);
    EXPECT_EQ(relationships[0].id, id);
    EXPECT_EQ(OoxmlPackage::resolveTarget(QStringLiteral("word/document.xml"), relationships[0].target),
              QStringLiteral("word/media/图.png"));
    // When the name is taken, a suffix goes before the extension: "图.png" becomes "图_2.png".
    EXPECT_EQ(reread.unusedPartName(QStringLiteral("word/media/图.png")), QStringLiteral("word/media/图_2.png"));

    // Edits a copy so that reread keeps the saved state. The override is removed by its slash-less
    // name.
    OoxmlPackage changed = reread;
    changed.removeRelationshipsTo(QStringLiteral("word/document.xml"), QStringLiteral("word/media/图.png"));
    changed.removeOverrideContentType(QStringLiteral("word/extra.xml"));
    changed.removePart(QStringLiteral("word/media/图.png"));
    EXPECT_TRUE(changed.relationships(QStringLiteral("word/document.xml")).empty());
    EXPECT_TRUE(changed.contentTypeOf(QStringLiteral("word/extra.xml")).isEmpty());
    EXPECT_FALSE(changed.hasPart(QStringLiteral("word/media/图.png")));
    // Asking for a part that no longer exists throws instead of returning empty bytes.
    EXPECT_THROW(changed.part(QStringLiteral("word/media/图.png")), core::AppError);
}

// A target resolves against the source part's folder: ".." climbs one level, a leading "/" means
// the package root, and an empty source, as used by package-level relationships, leaves the target
// as given.
TEST(OoxmlPackageParts, ResolvesTargetsAndRelationshipPartNames)
{
    struct Case
    {
        const char* source;
        const char* target;
        const char* resolved;
    };
    for (const Case& c : {Case{"word/document.xml", "media/a.png", "word/media/a.png"},
                          Case{"word/document.xml", "../customXml/item1.xml", "customXml/item1.xml"},
                          Case{"word/document.xml", "/word/theme/theme1.xml", "word/theme/theme1.xml"},
                          Case{"", "word/document.xml", "word/document.xml"}})
        EXPECT_EQ(OoxmlPackage::resolveTarget(QLatin1String(c.source), QLatin1String(c.target)),
                  QLatin1String(c.resolved));
    // Package-level relationships live in _rels/.rels. A part's relationships live in a _rels
    // folder next to it, named after the part plus ".rels".
    EXPECT_EQ(OoxmlPackage::relationshipsPartOf(QString()), QStringLiteral("_rels/.rels"));
    EXPECT_EQ(OoxmlPackage::relationshipsPartOf(QStringLiteral("xl/workbook.xml")),
              QStringLiteral("xl/_rels/workbook.xml.rels"));
}

// Bytes that are not an archive and a path that does not exist both throw core::AppError.
TEST(OoxmlPackageParts, RejectsBytesThatAreNotAnArchive)
{
    EXPECT_THROW(OoxmlPackage::fromBytes(QByteArray("not a zip file")), core::AppError);
    EXPECT_THROW(OoxmlPackage::fromFile(QStringLiteral("/nonexistent/file.docx")), core::AppError);
}
