/*
 * Keeps a booking's attachments and decides how each is opened. m_all holds the rows in shown
 * order, while m_picked and m_urls hold the same values split into local paths and uploaded
 * addresses, so a change has to reach both sides. After a change attachmentsChanged is emitted,
 * and the row model then reads allAttachmentsModel again. PDFs and images are passed on through
 * previewRequested, other kinds to the opener. The file picker and the opener are static, hence
 * shared by all instances of the controller.
 */
#include "appointments/AttachmentController.h"

#include "core/Seam.h"
#include "core/Toast.h"
#include "i18n/LocalString.h"

#include <QDebug>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QUrl>

namespace {
// Created at first use with the system dialog as default; setFilePicker assigns over that default.
// A cancelled dialog returns an empty list, which addPicked turns into no change and no signal.
Seam<QStringList()> &filePicker()
{
    static Seam<QStringList()> s = [] {
        Seam<QStringList()> seam("AttachmentController.filePicker", SeamBase::Optional);
        seam = [] {
            return QFileDialog::getOpenFileNames(nullptr, LocalString::instance().text(QStringLiteral("appt_add_attachment")), QString(),
                                                 QStringLiteral("Files (*.jpg *.jpeg *.png *.pdf *.doc *.docx)"));
        };
        return seam;
    }();
    return s;
}

Seam<void(const QString &, bool)> &opener()
{
    static Seam<void(const QString &, bool)> s = [] {
        Seam<void(const QString &, bool)> seam("AttachmentController.opener", SeamBase::Optional);
        seam = [](const QString &value, bool isUrl) {
            // A local path needs fromLocalFile: parsed as a URL, a Windows path would have its
            // drive letter read as the scheme.
            const QUrl url = isUrl ? QUrl(value) : QUrl::fromLocalFile(value);
            if (!QDesktopServices::openUrl(url))
                qDebug().noquote() << "Could not open " + value;
        };
        return seam;
    }();
    return s;
}
} // namespace

void AttachmentController::setFilePicker(std::function<QStringList()> picker) { filePicker() = std::move(picker); }
void AttachmentController::setOpener(std::function<void(const QString &, bool)> o) { opener() = std::move(o); }

void AttachmentController::pickFiles() { addPicked(filePicker()()); }

// Empty paths and files that do not exist are skipped. The signal is sent once after the loop, so
// three paths with one missing add two rows and cause one refresh.
void AttachmentController::addPicked(const QStringList &paths)
{
    bool changed = false;
    for (const QString &p : paths) {
        if (p.isEmpty() || !QFileInfo::exists(p))
            continue;
        m_picked << p;
        m_all.push_back({p, false});
        changed = true;
    }
    if (changed)
        Q_EMIT attachmentsChanged();
}

void AttachmentController::setInitialUrls(const QStringList &urls)
{
    m_urls = urls;
    for (const QString &u : urls)
        m_all.push_back({u, true});
    Q_EMIT attachmentsChanged();
}

// The index is a row of m_all, which is also the row order of allAttachmentsModel. The item is
// taken out first because its value and isUrl are still needed to find it in m_urls or m_picked.
void AttachmentController::removeAttachment(int index)
{
    if (index < 0 || index >= m_all.size())
        return;
    const Item it = m_all.takeAt(index);
    if (it.isUrl)
        m_urls.removeOne(it.value);
    else
        m_picked.removeOne(it.value);
    Q_EMIT attachmentsChanged();
}

// The scheme is compared in lower case, so "HTTPS" passes, while schemes such as file or ftp do
// not. An address without a host is turned down as well.
bool AttachmentController::isWebAddress(const QString &address)
{
    const QUrl url(address.trimmed(), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https")) && !url.host().isEmpty();
}

void AttachmentController::openAttachment(int index)
{
    if (index < 0 || index >= m_all.size())
        return;
    const Item item = m_all[index];
    // A stored address is opened only over http or https; any other scheme the server sent is refused.
    if (item.isUrl && !isWebAddress(item.value)) {
        qWarning().noquote() << "Refused to open an attachment that is no http(s) address";
        ToastBus::show(LocalString::instance().text(QStringLiteral("appt_file_refused")));
        return;
    }
    // From here a stored address has passed the http(s) check. The name alone decides the kind;
    // the file's content is not looked at.
    const QString name = fileName(item.value);
    const QString kind = kindOf(name);
    if (kind == QLatin1String("pdf") || kind == QLatin1String("image")) {
        // Shown in the application's own preview.
        const QVariantMap model{{QStringLiteral("type"), kind == QLatin1String("pdf") ? QStringLiteral("pdf") : QStringLiteral("image")},
                                {QStringLiteral("fileName"), name},
                                {QStringLiteral("file"), item.isUrl ? QString() : item.value}};
        // An uploaded file travels as the address with an empty "file" entry, a local one as
        // "file" with an empty address. Trimming matches isWebAddress, which also checked the
        // trimmed text.
        Q_EMIT previewRequested(model, item.isUrl ? QUrl(item.value.trimmed()).toString() : QString());
        return;
    }
    opener()(item.value, item.isUrl);
}

// Clearing when all three lists are already empty sends no signal.
void AttachmentController::clearAll()
{
    if (m_all.isEmpty() && m_picked.isEmpty() && m_urls.isEmpty())
        return;
    m_all.clear();
    m_picked.clear();
    m_urls.clear();
    Q_EMIT attachmentsChanged();
}

// Counts 0 and 1 use the singular text, 2 and above the plural one, with the number put in place
// of %s.
QString AttachmentController::headerText() const
{
    const int n = count();
    return LocalString::instance()
        .text(n >= 2 ? QStringLiteral("appt_files_attached") : QStringLiteral("appt_file_attached"))
        .replace(QStringLiteral("%s"), QString::number(n));
}

QVariantList AttachmentController::allAttachmentsModel() const
{
    QVariantList out;
    for (const Item &it : m_all) {
        const QString name = fileName(it.value);
        const QString kind = kindOf(name);
        QString detail = LocalString::instance().text(QStringLiteral("appt_online_file"));
        // The size is read from disk at each call: 1536 bytes show as "1.5 KB", and a file removed
        // since it was picked shows as "0.0 KB".
        if (!it.isUrl)
            detail = QString::number(QFileInfo(it.value).size() / 1024.0, 'f', 1) + QStringLiteral(" KB");
        out << QVariantMap{{"item", it.value}, {"name", name}, {"isUrl", it.isUrl}, {"detail", detail},
                           {"kind", kind}, {"color", colorOf(kind)}};
    }
    return out;
}

// For a web address only the URL's path counts, so a query is left out and escapes are decoded:
// "/files/my%20bill.pdf?v=2" gives "my bill.pdf". For other texts the backslash is tried before
// the slash.
QString AttachmentController::fileName(const QString &text)
{
    if (text.startsWith(QLatin1String("http://")) || text.startsWith(QLatin1String("https://"))) {
        const QUrl url(text);
        const QString path = url.path();
        const QString last = path.section(QLatin1Char('/'), -1);
        if (url.isValid() && !last.isEmpty())
            return last;
    }
    if (text.contains(QLatin1Char('\\')))
        return text.section(QLatin1Char('\\'), -1);
    if (text.contains(QLatin1Char('/')))
        return text.section(QLatin1Char('/'), -1);
    return text;
}

// Only the part after the last dot counts, in lower case: "Scan.PDF" is a pdf and "a.pdf.zip" a
// zip. A name without a dot is compared as a whole, so "readme" ends as "file".
QString AttachmentController::kindOf(const QString &name)
{
    const QString ext = name.section(QLatin1Char('.'), -1).toLower();
    if (ext == QLatin1String("pdf")) return QStringLiteral("pdf");
    if (ext == QLatin1String("doc") || ext == QLatin1String("docx")) return QStringLiteral("doc");
    if (QStringList{"jpg", "jpeg", "png", "gif", "bmp"}.contains(ext)) return QStringLiteral("image");
    if (ext == QLatin1String("xls") || ext == QLatin1String("xlsx")) return QStringLiteral("sheet");
    if (ext == QLatin1String("zip") || ext == QLatin1String("rar")) return QStringLiteral("zip");
    if (ext == QLatin1String("txt")) return QStringLiteral("text");
    return QStringLiteral("file");
}

// The last colour serves "file" and any kind not listed, so kinds added in kindOf get it until
// they have their own line here.
QString AttachmentController::colorOf(const QString &kind)
{
    if (kind == QLatin1String("pdf")) return QStringLiteral("#E53935");
    if (kind == QLatin1String("doc")) return QStringLiteral("#1E88E5");
    if (kind == QLatin1String("image")) return QStringLiteral("#8E24AA");
    if (kind == QLatin1String("sheet")) return QStringLiteral("#43A047");
    if (kind == QLatin1String("zip")) return QStringLiteral("#FB8C00");
    if (kind == QLatin1String("text")) return QStringLiteral("#757575");
    return QStringLiteral("#546E7A");
}
