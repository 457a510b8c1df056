#include "support/test_support.h"

#include "data/database_builder.h"

#include <QDir>
#include <QFile>

#include <stdexcept>

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace testing_support {

QString referenceDir()
{
    return QStringLiteral(QZ_SOURCE_DIR "/data/reference");
}

void buildWorkingDatabase(const QString& path)
{
    data::BuildOptions options;
    options.referenceDir = referenceDir();
    options.templatesDir = QStringLiteral(QZ_SOURCE_DIR "/data/templates");
    data::buildDatabase(path, options);
}

namespace {

const QString& templateDatabase()
{
    static QTemporaryDir dir;
    static const QString path = [] {
        const QString file = dir.filePath(QStringLiteral("template.mdb"));
        buildWorkingDatabase(file);
        return file;
    }();
    return path;
}

} // namespace

WorkingDatabase::WorkingDatabase()
{
    m_path = m_dir.filePath(QStringLiteral("qzv2017.mdb"));
    if (!QFile::copy(templateDatabase(), m_path))
        throw std::runtime_error("cannot copy the test database");
    QFile::setPermissions(m_path, QFile::ReadOwner | QFile::WriteOwner);
}

namespace {

constexpr unsigned int kOverrideCapabilities
    = (1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH) | (1u << CAP_FOWNER);

bool capabilities(__user_cap_data_struct (&data)[2], bool set)
{
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    return syscall(set ? SYS_capset : SYS_capget, &header, data) == 0;
}

} // namespace

FilePermissionsEnforced::FilePermissionsEnforced()
{
    __user_cap_data_struct data[2] = {};
    if (!capabilities(data, false) || (data[0].effective & kOverrideCapabilities) == 0)
        return;
    m_saved[0] = data[0].effective;
    m_saved[1] = data[1].effective;
    data[0].effective &= ~kOverrideCapabilities;
    if (!capabilities(data, true))
        throw std::runtime_error("cannot drop the capabilities that override file permissions");
    m_changed = true;
}

FilePermissionsEnforced::~FilePermissionsEnforced()
{
    if (!m_changed)
        return;
    __user_cap_data_struct data[2] = {};
    if (capabilities(data, false)) {
        data[0].effective = m_saved[0];
        data[1].effective = m_saved[1];
        capabilities(data, true);
    }
}

} // namespace testing_support
