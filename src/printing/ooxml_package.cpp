/*
 * Reads an Office Open XML package, which is a zip archive, into an in-memory list of named parts,
 * and writes such lists back to zip bytes with libzip. Callers can look up, replace, add and
 * remove parts by name, ignoring case. Edits to [Content_Types].xml and to the .rels relationship
 * parts all follow one pattern: load the part with pugixml, change it, then store it back through
 * setPart, so later reads see the change. Both toBytes and packDirectory put the content types
 * part first before passing the list to writeArchive. packDirectory also re-opens its own output
 * to check that every part has a content type.
 */
#include "printing/ooxml_package.h"

#include "core/app_error.h"
#include "printing/xml_util.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <zip.h>

#include <algorithm>
#include <ctime>
#include <memory>

namespace printing {

namespace {

// Compared exactly, so case-sensitively, in toBytes and packDirectory, but compared ignoring case
// wherever it goes through find.
const QString kContentTypesPart = QStringLiteral("[Content_Types].xml");

// Stored part names carry no leading slash, while content type entries and absolute targets do, so
// one leading slash is dropped: "/word/document.xml" becomes "word/document.xml".
QString normalisedPartName(const QString& name)
{
    return name.startsWith(QLatin1Char('/')) ? name.mid(1) : name;
}

// The message is read before zip_error_fini releases the error. The caller must have initialised
// `error`. The thrown text is `what`, a full-width colon, then the libzip detail.
[[noreturn]] void throwZipError(const QString& what, zip_error_t* error)
{
    const QString detail = QString::fromUtf8(zip_error_strerror(error));
    zip_error_fini(error);
    throw core::AppError(QStringLiteral("%1：%2").arg(what, detail));
}

// Once zip_open_from_source succeeds, the archive owns its source, so discarding the read-only
// archive releases both without writing anything.
struct ZipCloser
{
    void operator()(zip_t* archive) const { zip_discard(archive); }
};

// Archives written by us carry a fixed time stamp so that packing is reproducible.
constexpr time_t kFixedTimestamp = 315532800 + 86400; // 1980-01-02

// Builds a zip in a growable memory buffer, with entries in the order given. zip_source_buffer
// does not copy the data and only reads it during zip_close, so every pointed-to QByteArray must
// stay alive until this returns.
QByteArray writeArchive(const std::vector<std::pair<QString, const QByteArray*>>& files)
{
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
    if (!buffer)
        throwZipError(QStringLiteral("无法创建文档压缩包"), &error);
    // zip_close would free the buffer source together with the archive. The extra reference keeps
    // it alive so the finished bytes can be read back, and the zip_source_free at the end drops
    // that reference.
    zip_source_keep(buffer);
    zip_t* archive = zip_open_from_source(buffer, ZIP_TRUNCATE, &error);
    if (!archive) {
        // The archive was never created, so it never took ownership of the buffer, and the buffer
        // is freed here.
        zip_source_free(buffer);
        throwZipError(QStringLiteral("无法创建文档压缩包"), &error);
    }
    for (const auto& [name, content] : files) {
        zip_source_t* source
            = zip_source_buffer(archive, content->constData(), static_cast<zip_uint64_t>(content->size()), 0);
        const QByteArray utf8Name = name.toUtf8();
        // A null source gives index -1, which sends it into the same error path as a failed add.
        const zip_int64_t index = source ? zip_file_add(archive, utf8Name.constData(), source, ZIP_FL_ENC_UTF_8) : -1;
        if (index < 0) {
            // A source that was not added still belongs to the caller and must be freed here.
            if (source)
                zip_source_free(source);
            const QString detail = QString::fromUtf8(zip_strerror(archive));
            zip_discard(archive);
            zip_source_free(buffer);
            throw core::AppError(QStringLiteral("无法写入文档部件“%1”：%2").arg(name, detail));
        }
        // Level 1: printed documents are small and saving speed matters more than size.
        zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, 1);
        // Gives every entry the same fixed time, so packing the same parts twice gives the same
        // bytes.
        zip_file_set_mtime(archive, static_cast<zip_uint64_t>(index), kFixedTimestamp, 0);
    }
    // Compression and writing into the buffer happen here. A failure drops both the archive's
    // reference and the kept reference before throwing.
    if (zip_close(archive) < 0) {
        const QString detail = QString::fromUtf8(zip_strerror(archive));
        zip_discard(archive);
        zip_source_free(buffer);
        throw core::AppError(QStringLiteral("无法完成文档压缩包：%1").arg(detail));
    }
    QByteArray bytes;
    // After closing, the buffer holds the whole archive, and seeking to the end gives its size. If
    // reopening fails, an empty array is returned without an error.
    if (zip_source_open(buffer) == 0) {
        zip_source_seek(buffer, 0, SEEK_END);
        const zip_int64_t size = zip_source_tell(buffer);
        zip_source_seek(buffer, 0, SEEK_SET);
        bytes.resize(static_cast<qsizetype>(size));
        zip_source_read(buffer, bytes.data(), static_cast<zip_uint64_t>(size));
        zip_source_close(buffer);
    }
    zip_source_free(buffer);
    return bytes;
}

} // namespace

// Parses bytes that stay owned by the caller; the archive is closed before return, so no reference
// to them outlives the call. ZIP_CHECKCONS makes libzip reject archives whose directory entries
// are inconsistent. Entries are kept in archive order, folder entries are skipped, and any part
// that cannot be read fully throws.
OoxmlPackage OoxmlPackage::fromBytes(const QByteArray& bytes)
{
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source
        = zip_source_buffer_create(bytes.constData(), static_cast<zip_uint64_t>(bytes.size()), 0, &error);
    if (!source)
        throwZipError(QStringLiteral("无法读取文档"), &error);
    std::unique_ptr<zip_t, ZipCloser> archive(zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error));
    if (!archive) {
        // When opening fails, the archive never owned the source, so it is freed here.
        zip_source_free(source);
        throwZipError(QStringLiteral("文档不是有效的Office文件"), &error);
    }
    OoxmlPackage package;
    const zip_int64_t count = zip_get_num_entries(archive.get(), 0);
    package.m_entries.reserve(static_cast<size_t>(count));
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t stat;
        if (zip_stat_index(archive.get(), static_cast<zip_uint64_t>(i), 0, &stat) != 0)
            throw core::AppError(QStringLiteral("文档压缩包已损坏"));
        const QString name = QString::fromUtf8(stat.name);
        if (name.endsWith(QLatin1Char('/')))
            continue; // folder entry
        zip_file_t* file = zip_fopen_index(archive.get(), static_cast<zip_uint64_t>(i), 0);
        if (!file)
            throw core::AppError(QStringLiteral("无法读取文档部件“%1”").arg(name));
        // stat.size is the uncompressed size, so a shorter read means a damaged or truncated
        // entry.
        QByteArray content(static_cast<qsizetype>(stat.size), Qt::Uninitialized);
        const zip_int64_t read = zip_fread(file, content.data(), stat.size);
        zip_fclose(file);
        if (read != static_cast<zip_int64_t>(stat.size))
            throw core::AppError(QStringLiteral("无法读取文档部件“%1”").arg(name));
        package.m_entries.push_back({name, std::move(content)});
    }
    return package;
}

// The whole file is read into memory and parsed by fromBytes.
OoxmlPackage OoxmlPackage::fromFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw core::AppError(
            QStringLiteral("无法打开文档“%1”：%2").arg(QDir::toNativeSeparators(path), file.errorString()));
    return fromBytes(file.readAll());
}

// A linear search that returns the first entry whose name matches, ignoring case. The pointer
// becomes invalid after any setPart that appends or any removePart.
const OoxmlPackage::Entry* OoxmlPackage::find(const QString& name) const
{
    const QString wanted = normalisedPartName(name);
    for (const Entry& entry : m_entries)
        if (entry.name.compare(wanted, Qt::CaseInsensitive) == 0)
            return &entry;
    return nullptr;
}

// Reuses the const search, so both overloads match names the same way.
OoxmlPackage::Entry* OoxmlPackage::find(const QString& name)
{
    return const_cast<Entry*>(std::as_const(*this).find(name));
}

bool OoxmlPackage::hasPart(const QString& name) const
{
    return find(name) != nullptr;
}

// Returns a copy of the content; a missing part throws instead of returning empty.
QByteArray OoxmlPackage::part(const QString& name) const
{
    const Entry* entry = find(name);
    if (!entry)
        throw core::AppError(QStringLiteral("文档缺少部件“%1”").arg(name));
    return entry->content;
}

// An existing part keeps its position and stored spelling. For example,
// setPart("/Word/Document.xml") replaces the content of "word/document.xml". A new part is
// appended with its slash stripped.
void OoxmlPackage::setPart(const QString& name, const QByteArray& content)
{
    if (Entry* entry = find(name))
        entry->content = content;
    else
        m_entries.push_back({normalisedPartName(name), content});
}

// Removes every matching entry and does nothing when none match.
void OoxmlPackage::removePart(const QString& name)
{
    const QString wanted = normalisedPartName(name);
    std::erase_if(m_entries, [&](const Entry& entry) { return entry.name.compare(wanted, Qt::CaseInsensitive) == 0; });
}

QStringList OoxmlPackage::partNames() const
{
    QStringList names;
    for (const Entry& entry : m_entries)
        names << entry.name;
    return names;
}

// Content types come first, the other parts follow in stored order. The pointers stay valid
// because m_entries is not changed during the call.
QByteArray OoxmlPackage::toBytes() const
{
    std::vector<std::pair<QString, const QByteArray*>> files;
    files.reserve(m_entries.size());
    for (const Entry& entry : m_entries)
        if (entry.name == kContentTypesPart)
            files.emplace_back(entry.name, &entry.content);
    for (const Entry& entry : m_entries)
        if (entry.name != kContentTypesPart)
            files.emplace_back(entry.name, &entry.content);
    return writeArchive(files);
}

void OoxmlPackage::saveToFile(const QString& path) const
{
    saveBytesToFile(path, toBytes());
}

// QSaveFile writes to a temporary file and only replaces `path` on commit, so a failed save leaves
// the earlier file in place.
void saveBytesToFile(const QString& path, const QByteArray& bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw core::AppError(
            QStringLiteral("无法保存文件“%1”：%2").arg(QDir::toNativeSeparators(path), file.errorString()));
}

// --- content types -------------------------------------------------------------------------

QString OoxmlPackage::contentTypeOf(const QString& partName) const
{
    // A package without a content types part reports an empty type for every part.
    if (!hasPart(kContentTypesPart))
        return {};
    pugi::xml_document types;
    xml::load(types, part(kContentTypesPart), kContentTypesPart);
    // Override PartName values begin with a slash. An Override wins; otherwise the extension's
    // Default is used. For example, "word/media/image1.png" with no Override matches Default
    // Extension "png".
    const QString wanted = QLatin1Char('/') + normalisedPartName(partName);
    for (pugi::xml_node node : types.document_element().children("Override"))
        if (xml::attribute(node, "PartName").compare(wanted, Qt::CaseInsensitive) == 0)
            return xml::attribute(node, "ContentType");
    const QString extension = QFileInfo(wanted).suffix();
    for (pugi::xml_node node : types.document_element().children("Default"))
        if (xml::attribute(node, "Extension").compare(extension, Qt::CaseInsensitive) == 0)
            return xml::attribute(node, "ContentType");
    return {};
}

// An existing Default for the extension is left unchanged, even if its type differs. A new one
// goes before the first Override so Defaults stay grouped ahead. Throws when the package has no
// content types part.
void OoxmlPackage::setDefaultContentType(const QString& extension, const QString& contentType)
{
    pugi::xml_document types;
    xml::load(types, part(kContentTypesPart), kContentTypesPart);
    pugi::xml_node root = types.document_element();
    for (pugi::xml_node node : root.children("Default"))
        if (xml::attribute(node, "Extension").compare(extension, Qt::CaseInsensitive) == 0)
            return;
    const pugi::xml_node firstOverride = root.child("Override");
    pugi::xml_node node
        = firstOverride ? root.insert_child_before("Default", firstOverride) : root.append_child("Default");
    xml::setAttribute(node, "Extension", extension);
    xml::setAttribute(node, "ContentType", contentType);
    setPart(kContentTypesPart, xml::save(types));
}

void OoxmlPackage::setOverrideContentType(const QString& partName, const QString& contentType)
{
    pugi::xml_document types;
    xml::load(types, part(kContentTypesPart), kContentTypesPart);
    pugi::xml_node root = types.document_element();
    const QString name = QLatin1Char('/') + normalisedPartName(partName);
    pugi::xml_node node;
    // When several Overrides match, the last one is updated. Its ContentType is replaced, or a new
    // Override is appended if none exists.
    for (pugi::xml_node candidate : root.children("Override"))
        if (xml::attribute(candidate, "PartName").compare(name, Qt::CaseInsensitive) == 0)
            node = candidate;
    if (!node) {
        node = root.append_child("Override");
        xml::setAttribute(node, "PartName", name);
    }
    xml::setAttribute(node, "ContentType", contentType);
    setPart(kContentTypesPart, xml::save(types));
}

void OoxmlPackage::removeOverrideContentType(const QString& partName)
{
    pugi::xml_document types;
    xml::load(types, part(kContentTypesPart), kContentTypesPart);
    pugi::xml_node root = types.document_element();
    const QString name = QLatin1Char('/') + normalisedPartName(partName);
    // The next sibling is taken before a removal, so every matching Override is removed, not just
    // the first.
    for (pugi::xml_node node = root.child("Override"); node;) {
        pugi::xml_node next = node.next_sibling("Override");
        if (xml::attribute(node, "PartName").compare(name, Qt::CaseInsensitive) == 0)
            root.remove_child(node);
        node = next;
    }
    setPart(kContentTypesPart, xml::save(types));
}

// --- relationships -------------------------------------------------------------------------

QString OoxmlPackage::relationshipsPartOf(const QString& sourcePart)
{
    // "word/document.xml" gives "word/_rels/document.xml.rels", and "document.xml" gives
    // "_rels/document.xml.rels". An empty source means the package-level relationships.
    const QString source = normalisedPartName(sourcePart);
    if (source.isEmpty())
        return QStringLiteral("_rels/.rels");
    const qsizetype slash = source.lastIndexOf(QLatin1Char('/'));
    const QString folder = slash < 0 ? QString() : source.left(slash + 1);
    return folder + QStringLiteral("_rels/") + source.mid(slash + 1) + QStringLiteral(".rels");
}

QString OoxmlPackage::resolveTarget(const QString& sourcePart, const QString& target)
{
    // An absolute target is cleaned and loses its slash.
    if (target.startsWith(QLatin1Char('/')))
        return QDir::cleanPath(target).mid(1);
    const QString source = normalisedPartName(sourcePart);
    const qsizetype slash = source.lastIndexOf(QLatin1Char('/'));
    const QString folder = slash < 0 ? QString() : source.left(slash + 1);
    // A relative target is joined to the source part's folder and "." and ".." are collapsed. For
    // example, "../customXml/item1.xml" from "word/document.xml" gives "customXml/item1.xml".
    QString resolved = QDir::cleanPath(folder + target);
    return normalisedPartName(resolved);
}

std::vector<Relationship> OoxmlPackage::relationships(const QString& sourcePart) const
{
    std::vector<Relationship> result;
    const QString relsPart = relationshipsPartOf(sourcePart);
    // With no relationships part there are no relationships, which is not an error.
    if (!hasPart(relsPart))
        return result;
    pugi::xml_document rels;
    xml::load(rels, part(relsPart), relsPart);
    for (pugi::xml_node node : rels.document_element().children("Relationship"))
        result.push_back({xml::attribute(node, "Id"), xml::attribute(node, "Type"), xml::attribute(node, "Target"),
                          xml::attribute(node, "TargetMode") == QLatin1String("External")});
    return result;
}

QString OoxmlPackage::addRelationship(const QString& sourcePart, const QString& type, const QString& target,
                                      bool external, const QString& wantedId)
{
    const QString relsPart = relationshipsPartOf(sourcePart);
    pugi::xml_document rels;
    // Creates the relationships part, with its declaration and namespaced root, when the source
    // has none yet.
    if (hasPart(relsPart)) {
        xml::load(rels, part(relsPart), relsPart);
    } else {
        pugi::xml_node declaration = rels.append_child(pugi::node_declaration);
        declaration.append_attribute("version") = "1.0";
        declaration.append_attribute("encoding") = "UTF-8";
        declaration.append_attribute("standalone") = "yes";
        rels.append_child("Relationships").append_attribute("xmlns") = ooxml::kRelationshipsNs;
    }
    pugi::xml_node root = rels.document_element();
    // The new id is one above the highest rId number: rId1 and rId7 give rId8. A suffix that is
    // not a number reads as 0. A non-empty wantedId is used as given.
    int number = 1;
    for (pugi::xml_node node : root.children("Relationship")) {
        const QString id = xml::attribute(node, "Id");
        if (id.startsWith(QLatin1String("rId")))
            number = std::max(number, id.mid(3).toInt() + 1);
    }
    const QString id = wantedId.isEmpty() ? QStringLiteral("rId%1").arg(number) : wantedId;
    pugi::xml_node node = root.append_child("Relationship");
    xml::setAttribute(node, "Id", id);
    xml::setAttribute(node, "Type", type);
    xml::setAttribute(node, "Target", target);
    if (external)
        xml::setAttribute(node, "TargetMode", QStringLiteral("External"));
    setPart(relsPart, xml::save(rels));
    return id;
}

// Only internal relationships are compared, after resolving each target against the source part
// and ignoring case. The part is rewritten even when nothing matched.
void OoxmlPackage::removeRelationshipsTo(const QString& sourcePart, const QString& targetPart)
{
    const QString relsPart = relationshipsPartOf(sourcePart);
    if (!hasPart(relsPart))
        return;
    pugi::xml_document rels;
    xml::load(rels, part(relsPart), relsPart);
    pugi::xml_node root = rels.document_element();
    const QString wanted = normalisedPartName(targetPart);
    for (pugi::xml_node node = root.child("Relationship"); node;) {
        pugi::xml_node next = node.next_sibling("Relationship");
        const bool external = xml::attribute(node, "TargetMode") == QLatin1String("External");
        if (!external
            && resolveTarget(sourcePart, xml::attribute(node, "Target")).compare(wanted, Qt::CaseInsensitive) == 0)
            root.remove_child(node);
        node = next;
    }
    setPart(relsPart, xml::save(rels));
}

QString OoxmlPackage::mainDocumentPart() const
{
    // The first officeDocument relationship in the package-level relationships names the main
    // part; without one the package throws.
    for (const Relationship& relationship : relationships(QString()))
        if (relationship.type == QLatin1String(ooxml::kOfficeDocumentRel))
            return resolveTarget(QString(), relationship.target);
    throw core::AppError(QStringLiteral("文档缺少主文档部件"));
}

// If "word/media/image1.png" is taken, this tries "word/media/image1_2.png", then "_3" and so on.
// A name with no folder has path ".", so no folder prefix is added.
QString OoxmlPackage::unusedPartName(const QString& wanted) const
{
    const QString name = normalisedPartName(wanted);
    if (!hasPart(name))
        return name;
    const QFileInfo info(name);
    const QString folder = info.path() == QLatin1String(".") ? QString() : info.path() + QLatin1Char('/');
    for (int n = 2;; ++n) {
        const QString candidate
            = QStringLiteral("%1%2_%3.%4").arg(folder, info.completeBaseName()).arg(n).arg(info.suffix());
        if (!hasPart(candidate))
            return candidate;
    }
}

// --- packing a folder ----------------------------------------------------------------------

QByteArray packDirectory(const QString& dir)
{
    const QDir root(QFileInfo(dir).absoluteFilePath()); // relative names are taken against an absolute root
    if (!root.exists())
        throw core::AppError(QStringLiteral("找不到文件夹“%1”").arg(QDir::toNativeSeparators(dir)));
    QStringList names;
    // Hidden files are included and subfolders are walked; folder entries themselves are not
    // collected.
    QDirIterator it(root.absolutePath(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        names << root.relativeFilePath(it.next());
    // Sorting makes the archive order independent of the file system. The content types part is
    // then moved to the front.
    names.sort();
    if (!names.contains(kContentTypesPart))
        throw core::AppError(QStringLiteral("文件夹“%1”缺少%2").arg(QDir::toNativeSeparators(dir), kContentTypesPart));
    names.removeAll(kContentTypesPart);
    names.prepend(kContentTypesPart);

    // The files list is built only after every read, so the pointers it holds into `contents` stay
    // valid.
    std::vector<QByteArray> contents;
    contents.reserve(static_cast<size_t>(names.size()));
    for (const QString& name : names) {
        QFile file(root.filePath(name));
        if (!file.open(QIODevice::ReadOnly))
            throw core::AppError(QStringLiteral("无法读取文件“%1”：%2")
                                     .arg(QDir::toNativeSeparators(file.fileName()), file.errorString()));
        contents.push_back(file.readAll());
    }
    std::vector<std::pair<QString, const QByteArray*>> files;
    for (qsizetype i = 0; i < names.size(); ++i)
        files.emplace_back(names[i], &contents[static_cast<size_t>(i)]);
    QByteArray bytes = writeArchive(files);

    // A part without a content type would make Word and Excel refuse the file.
    const OoxmlPackage package = OoxmlPackage::fromBytes(bytes);
    // Skips the content types part itself, which sits first. The archive is read back so the check
    // uses the same lookup that consumers of the bytes would use.
    for (const QString& name : names.mid(1))
        if (package.contentTypeOf(name).isEmpty())
            throw core::AppError(
                QStringLiteral("“%1”中的部件“%2”没有内容类型").arg(QDir::toNativeSeparators(dir), name));
    return bytes;
}

} // namespace printing
