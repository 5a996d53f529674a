#include "WindowDriver.h"
#include "Waits.h"

#include "core/Navigator.h"
#include "i18n/LocalString.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QSignalSpy>
#include <QQuickItem>
#include <algorithm>
#include <QQuickWindow>
#include <QTest>
#include <QtQuickTest/quicktest.h>

namespace kiravo::test {

QQuickItem *visibleItem(QQuickItem *from, const QString &name)
{
    if (!from || !from->isVisible())
        return nullptr;
    if (from->objectName() == name)
        return from;
    const QList<QQuickItem *> children = from->childItems();
    for (QQuickItem *c : children)
        if (QQuickItem *hit = visibleItem(c, name))
            return hit;
    return nullptr;
}

QStringList ownTexts(const QQuickItem *item)
{
    QStringList out;
    if (!item)
        return out;
    if (const QVariant t = item->property("text"); t.isValid())
        out << t.toString();
    if (const QVariant t = item->property("texts"); t.typeId() == QMetaType::QStringList)
        out << t.toStringList();
    return out;
}

namespace {
bool showsText(const QQuickItem *item, const QString &wanted, bool part, Qt::CaseSensitivity cs)
{
    const QStringList texts = ownTexts(item);
    return std::any_of(texts.cbegin(), texts.cend(), [&](const QString &t) {
        return part ? t.contains(wanted, cs) : t.compare(wanted, cs) == 0;
    });
}
} // namespace

QQuickItem *itemWithText(QQuickItem *from, const QString &wanted, bool part, Qt::CaseSensitivity cs)
{
    if (!from || !from->isVisible())
        return nullptr;
    if (showsText(from, wanted, part, cs))
        return from;
    const QList<QQuickItem *> children = from->childItems();
    for (QQuickItem *c : children)
        if (QQuickItem *hit = itemWithText(c, wanted, part, cs))
            return hit;
    return nullptr;
}

QString textsOf(QQuickItem *from)
{
    if (!from || !from->isVisible())
        return {};
    QStringList out;
    const QVariant t = from->property("text");
    if (t.isValid() && t.typeId() == QMetaType::QString && !t.toString().isEmpty())
        out << t.toString();
    if (const QVariant many = from->property("texts"); many.typeId() == QMetaType::QStringList)
        out << many.toStringList();
    const QList<QQuickItem *> children = from->childItems();
    for (QQuickItem *c : children)
        if (const QString s = textsOf(c); !s.isEmpty())
            out << s;
    return out.join(QLatin1Char('|'));
}

QQuickItem *rowCard(QQuickItem *label, const QString &prefix)
{
    for (QQuickItem *i = label; i; i = i->parentItem()) {
        if (!i->objectName().startsWith(prefix))
            continue;
        bool number = false;
        const int row = QStringView(i->objectName()).mid(prefix.size()).toInt(&number);
        return number && row >= 0 ? i : nullptr;
    }
    return nullptr;
}

bool drawn(QQuickItem *item)
{
    for (QQuickItem *i = item; i; i = i->parentItem())
        if (!i->isVisible() || i->opacity() == 0)
            return false;
    return item != nullptr;
}

QString tabRowMarkError(QQuickItem *tabs)
{
    if (!tabs)
        return QStringLiteral("no tab row");
    auto *row = qvariant_cast<QQuickItem *>(tabs->property("contentItem"));
    if (!row)
        return QStringLiteral("the tab row has no content item");
    auto *highlight = qvariant_cast<QQuickItem *>(row->property("highlightItem"));
    auto *current = qvariant_cast<QQuickItem *>(row->property("currentItem"));
    if (!highlight || !current || current->width() <= 0)
        return QStringLiteral("the tab row has no highlight or no current tab");
    if (!qFuzzyCompare(highlight->width(), current->width()))
        return QStringLiteral("highlight %1 wide, current tab %2").arg(highlight->width()).arg(current->width());
    return {};
}

QQuickItem *dialogButton(QQuickItem *inside, const QString &label)
{
    QQuickItem *popup = inside;
    for (QQuickItem *p = inside; p; p = p->parentItem())
        if (p->inherits("QQuickPopupItem"))
            popup = p;
    if (!popup)
        return nullptr;
    for (QQuickItem *t : textItems(popup, label))
        for (QQuickItem *b = t; b; b = b->parentItem())
            if (b->inherits("QQuickAbstractButton") && drawn(b))
                return b;
    return nullptr;
}

QList<QQuickItem *> textItems(QQuickItem *from, const QString &wanted, Qt::CaseSensitivity cs)
{
    QList<QQuickItem *> out;
    if (!from || !from->isVisible())
        return out;
    if ((from->inherits("QQuickText") && from->property("text").toString().compare(wanted, cs) == 0)
        || from->property("texts").toStringList().contains(wanted, cs))
        out << from;
    const QList<QQuickItem *> children = from->childItems();
    for (QQuickItem *c : children)
        out << textItems(c, wanted, cs);
    return out;
}

QQuickItem *WindowDriver::top() const
{
    if (!m_window)
        return nullptr;
    QQuickItem *content = m_window->contentItem();
    return m_options.wholeScene && content->parentItem() ? content->parentItem() : content;
}

namespace {
// Depth first through visible branches, in the driver's order, for the first item `match` takes.
template <class Match> QQuickItem *search(QQuickItem *from, const WindowDriver::Options &o, const Match &match)
{
    if (!from || !from->isVisible())
        return nullptr;
    if ((!o.sizedOnly || from->width() > 0) && match(from))
        return from;
    const QList<QQuickItem *> children = from->childItems();
    if (o.lastFirst) {
        for (auto it = children.crbegin(); it != children.crend(); ++it)
            if (QQuickItem *hit = search(*it, o, match))
                return hit;
    } else {
        for (QQuickItem *c : children)
            if (QQuickItem *hit = search(c, o, match))
                return hit;
    }
    return nullptr;
}
} // namespace

QQuickItem *WindowDriver::find(const QString &name) const
{
    if (QQuickItem *item = findIn(top(), name))
        return item;
    if (m_options.popupsByName && m_window) {
        const QList<QObject *> named = m_window->findChildren<QObject *>(name);
        for (QObject *o : named)
            if (o->inherits("QQuickPopup") && o->property("opened").toBool())
                return qobject_cast<QQuickItem *>(o->property("contentItem").value<QObject *>());
    }
    return nullptr;
}

QQuickItem *WindowDriver::findIn(QQuickItem *from, const QString &name) const
{
    if (!m_options.lastFirst && !m_options.sizedOnly)
        return visibleItem(from, name);
    return search(from, m_options, [&](QQuickItem *i) { return i->objectName() == name; });
}

QQuickItem *WindowDriver::textIn(QQuickItem *from, const QString &wanted, bool part) const
{
    if (!m_options.lastFirst && !m_options.sizedOnly && !m_options.textSkipsInputs)
        return itemWithText(from, wanted, part);
    return search(from, m_options, [&](QQuickItem *i) {
        if (m_options.textSkipsInputs && i->inherits("QQuickTextInput"))
            return false;
        return showsText(i, wanted, part, Qt::CaseSensitive);
    });
}

QQuickItem *WindowDriver::waitFor(const QString &name, int ms) const
{
    QQuickItem *item = nullptr;
    QTest::qWaitFor([&] {
        return (item = find(name)) != nullptr && (!m_options.drawnOnly || drawn(item))
               && (!m_options.sizedOnly || item->height() > 0);
    }, scaledWait(ms));
    return item;
}

QQuickItem *WindowDriver::waitForText(const QString &wanted, bool part, int ms) const
{
    QQuickItem *item = nullptr;
    QTest::qWaitFor([&] { return (item = textIn(top(), wanted, part)) != nullptr; }, scaledWait(ms));
    return item;
}

QString WindowDriver::textOf(const QString &name, int ms) const
{
    QQuickItem *item = waitFor(name, ms);
    return item ? item->property("text").toString() : QString();
}

bool WindowDriver::click(QQuickItem *target) const
{
    // The screen may rebuild the item while the click waits (a menu remade under the tap): it is then
    // not pressed.
    const QPointer<QQuickItem> item(target);
    if (!item || !m_window)
        return false;
    // An item below or above the fold of its scrolling area is brought into view first, as the user's
    // scrolling would (a list's order depends on the time of day its rows were made); again if the area
    // moves it away before the press (a screen that reloads returns to its top).
    const auto bringIntoView = [&] {
        for (QQuickItem *area = item ? item->parentItem() : nullptr; area; area = area->parentItem()) {
            if (!area->inherits("QQuickFlickable"))
                continue;
            const qreal mid = item->mapToItem(area, QPointF(0, item->height() / 2)).y();
            if (mid >= 0 && mid <= area->height())
                continue;
            const qreal maxY = std::max(0.0, area->property("contentHeight").toReal() - area->height());
            const qreal y = area->property("contentY").toReal() + mid - area->height() / 2;
            area->setProperty("contentY", std::clamp(y, 0.0, maxY));
        }
    };
    bringIntoView();
    // An item still sliding (scrolled to, a page coming in, a menu group opening) is pressed once it rests,
    // and a page stack takes no press while a page slides in or out. A layout still to be polished leaves
    // its items where they were, so positions are read only once the window has none pending.
    // (A window that keeps polishing, an item animating inside a layout, is waited for a bounded time only.)
    QElapsedTimer settling;
    settling.start();
    const auto polished = [&] {
        const qint64 left = scaledWait(1500) - settling.elapsed();
        if (left > 0)
            QQuickTest::qWaitForPolish(m_window, int(std::min<qint64>(left, 500)));
    };
    for (int i = 0; i < 25 && item; ++i) {
        polished();
        const QPointF at = item ? item->mapToScene({0, 0}) : QPointF();
        QTest::qWait(40);
        polished();
        if (item && item->mapToScene({0, 0}) == at)
            break;
    }
    const auto stackBusy = [&] {
        for (QQuickItem *p = item ? item->parentItem() : nullptr; p; p = p->parentItem())
            if (p->inherits("QQuickStackView") && p->property("busy").toBool())
                return true;
        return false;
    };
    QTest::qWaitFor([&] { return !stackBusy(); }, scaledWait(5000));
    // A user presses only what the window shows: the middle of the item's part inside the window, and nothing
    // when no part of it is (the press would land on whatever the window has at its edge).
    const auto shownPart = [&] {
        const QRectF rect = item ? item->mapRectToScene(QRectF(0, 0, item->width(), item->height())) : QRectF();
        return rect.intersected(QRectF(0, 0, m_window->width(), m_window->height()).adjusted(1, 1, -1, -1));
    };
    const auto inWindow = [&] {
        bringIntoView();
        polished();
        return !shownPart().isEmpty();
    };
    if (!QTest::qWaitFor([&] { return !item || inWindow(); }, scaledWait(5000)) || !item) {
        if (item)
            qWarning().noquote() << "not pressed, outside the window:" << item->objectName()
                                 << item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
        else
            qWarning().noquote() << "not pressed: the item went before the press";
        return false;
    }
    QTest::mouseClick(m_window, Qt::LeftButton, {}, shownPart().center().toPoint());
    if (m_options.settleAfterClickMs > 0)
        QTest::qWait(m_options.settleAfterClickMs);
    return true;
}

bool WindowDriver::click(const QString &name, int ms) const
{
    QElapsedTimer clock;
    clock.start();
    const qint64 limit = scaledWait(ms);
    do {
        if (click(waitFor(name, ms)))
            return true;
    } while (clock.elapsed() < limit);
    qWarning().noquote() << "not pressed:" << name << (find(name) ? "shown" : "not shown");
    return false;
}

bool WindowDriver::choose(const QString &combo, const QString &entry) const
{
    // The box's own list (a ComboBox's popup); a box of another kind shows its entries as items of the scene.
    QQuickItem *box = waitFor(combo);
    const QPointer<QObject> list(box ? box->property("popup").value<QObject *>() : nullptr);
    if (!click(combo))
        return false;
    // The list opens (its entries are pressed once it stands open, not while it grows) ...
    if (list && !QTest::qWaitFor([&] { return !list || list->property("opened").toBool(); }, scaledWait(5000)))
        return false;
    const bool ok = click(entry);
    // ... and closes: a closing popup takes the next click.
    const bool closed = QTest::qWaitFor([&] { return list ? !list->property("visible").toBool() : !find(entry); }, scaledWait(5000));
    return ok && closed;
}

QQuickItem *WindowDriver::revealIn(const QString &list, const QString &name) const
{
    QQuickItem *view = find(list);
    // A list moved makes the rows it now shows (and drops the others) when the window lays it out.
    const auto laidOut = [this] {
        if (m_window)
            (void)QQuickTest::qWaitForPolish(m_window, scaledWait(1000));
    };
    // A row the list holds but shows only in part at its bottom (under the bar that ends the list) is scrolled
    // wholly in.
    const auto wholly = [view, &laidOut](QQuickItem *row) {
        const QRectF r = row->mapRectToScene(QRectF(0, 0, row->width(), row->height()));
        const QRectF v = view->mapRectToScene(QRectF(0, 0, view->width(), view->height()));
        const qreal by = r.bottom() > v.bottom() ? std::min(r.bottom() - v.bottom() + 4, r.top() - v.top()) : 0;
        if (by <= 0)
            return row;
        const qreal origin = view->property("originY").toReal();
        const qreal most = origin + std::max<qreal>(0, view->property("contentHeight").toReal() - view->height());
        view->setProperty("contentY", std::clamp(view->property("contentY").toReal() + by, origin, most));
        laidOut();
        return row;
    };
    if (QQuickItem *row = find(name); row || !view)
        return row && view ? wholly(row) : row;
    QMetaObject::invokeMethod(view, "positionViewAtBeginning");
    for (int step = 0; step < 40; ++step) {
        laidOut();
        if (QQuickItem *row = find(name))
            return wholly(row);
        if (view->property("atYEnd").toBool())
            return nullptr;
        view->setProperty("contentY", view->property("contentY").toReal() + view->height() / 2);
    }
    return nullptr;
}

bool WindowDriver::openMenu(const QString &group, const QString &entry) const
{
    const QString list = QStringLiteral("menuList");
    const QString groupRow = QStringLiteral("menuRow_") + group;
    if (entry.isEmpty())
        return click(revealIn(list, groupRow));
    const QString subRow = QStringLiteral("subRow_") + entry;
    if (!revealIn(list, subRow) && !click(revealIn(list, groupRow)))
        return false;
    QQuickItem *row = nullptr;
    QTest::qWaitFor([&] { return (row = revealIn(list, subRow)) != nullptr; }, scaledWait(5000));
    return click(row);
}

bool WindowDriver::chooseLanguage(const QString &locale) const
{
    const auto sliding = [](QQuickItem *from, const auto &self) -> bool {
        if (from->inherits("QQuickStackView") && from->property("busy").toBool())
            return true;
        const QList<QQuickItem *> children = from->childItems();
        return std::any_of(children.begin(), children.end(), [&](QQuickItem *c) { return self(c, self); });
    };
    // The pages left slide out before the menu is pressed.
    Navigator::instance().popUntil(QStringLiteral("/rootWebScreen"));
    (void)QTest::qWaitFor([&] { return !sliding(m_window->contentItem(), sliding); }, scaledWait(5000));
    if (!tapMenuUntil(QStringLiteral("menuRow_Settings"), QStringLiteral("subRow_Language")) ||
        !click(menuRow(QStringLiteral("subRow_Language"))))
        return false;
    QSignalSpy rebuilt(&LocalString::instance(), &LocalString::rebuildRequested);
    // The language page slides in; a tile made again meanwhile is found again by its name and pressed.
    (void)QTest::qWaitFor([&] { return !sliding(m_window->contentItem(), sliding); }, scaledWait(5000));
    const bool tapped = click(QStringLiteral("languageTile_") + locale, 10000);
    if (!tapped || !QTest::qWaitFor([&] { return LocalString::instance().locale() == locale; }, scaledWait(10000)))
        return false;
    // The window rebuilds its pages in the new language, then they slide in.
    return QTest::qWaitFor([&] { return !rebuilt.isEmpty() && !sliding(m_window->contentItem(), sliding); }, scaledWait(10000));
}

bool WindowDriver::tapMenuUntil(const QString &row, const QString &opened) const
{
    for (int attempt = 0; attempt < 4; ++attempt) {
        if (find(opened))
            return true;
        if (!click(revealIn(QStringLiteral("menuList"), row))) {
            // The menu is being made again: until its row is back.
            (void)QTest::qWaitFor([&] { QQuickItem *r = revealIn(QStringLiteral("menuList"), row); return r && drawn(r); }, scaledWait(5000));
            continue;
        }
        if (waitFor(opened, 5000))
            return true;
    }
    return find(opened) != nullptr;
}

QQuickItem *WindowDriver::menuRow(const QString &row) const { return revealIn(QStringLiteral("menuList"), row); }

bool WindowDriver::openMenu(const QString &top, const QString &group, const QString &entry) const
{
    const QString groupRow = QStringLiteral("subRow_") + group;
    const QString entryRow = QStringLiteral("nestedRow_") + entry;
    return tapMenuUntil(QStringLiteral("menuRow_") + top, groupRow) && tapMenuUntil(groupRow, entryRow)
           && click(menuRow(entryRow));
}

void WindowDriver::key(Qt::Key key, Qt::KeyboardModifiers modifiers) const
{
    if (m_options.keyGapMs > 0)
        QTest::qWait(m_options.keyGapMs);
    QTest::keyClick(m_window, key, modifiers);
}

void WindowDriver::type(const QString &keys) const
{
    for (QChar c : keys) {
        if (m_options.keyGapMs > 0)
            QTest::qWait(m_options.keyGapMs);
        QTest::keyClick(m_window, c.toLatin1());
    }
}

bool WindowDriver::typeInto(const QString &field, const QString &value, Typing how) const
{
    QQuickItem *item = waitFor(field);
    if (!item)
        return false;
    if (how.waitBeforeMs > 0)
        QTest::qWait(how.waitBeforeMs);
    if (!click(item))
        return false;
    if (how.clearFirst) {
        key(Qt::Key_A, Qt::ControlModifier);
        key(Qt::Key_Backspace);
    }
    type(value);
    if (how.enter)
        key(Qt::Key_Return);
    return true;
}

QString WindowDriver::overWindow() const
{
    QStringList out{QStringLiteral("route %1 (depth %2)").arg(Navigator::instance().currentRoute()).arg(Navigator::instance().depth())};
    if (!m_window)
        return out.join(QStringLiteral("; "));
    // Layers beside the pages (the overlay's own items: a dim, a toast, a full-window notice).
    if (QQuickItem *scene = m_window->contentItem()->parentItem())
        for (QQuickItem *layer : scene->childItems())
            if (layer != m_window->contentItem() && drawn(layer) && layer->width() > 0)
                for (QQuickItem *c : layer->childItems())
                    if (drawn(c) && c->width() * c->height() > 0)
                        out << QStringLiteral("over the pages: %1 %2x%3").arg(c->objectName().isEmpty() ? QString::fromLatin1(c->metaObject()->className()) : c->objectName())
                                   .arg(c->width()).arg(c->height());
    const QList<QObject *> all = m_window->findChildren<QObject *>();
    for (QObject *o : all) {
        if (!o->inherits("QQuickPopup") || !o->property("visible").toBool())
            continue;
        const QString name = o->objectName().isEmpty() ? QString::fromLatin1(o->metaObject()->className()) : o->objectName();
        const QString texts = textsOf(qobject_cast<QQuickItem *>(o->property("contentItem").value<QObject *>())).left(160);
        out << QStringLiteral("popup %1%2: %3").arg(name, o->property("modal").toBool() ? QStringLiteral(" (modal)") : QString(), texts);
    }
    return out.join(QStringLiteral("; "));
}

bool WindowDriver::closeInvoice() const
{
    const QString name = QStringLiteral("saleInvoice");
    QQuickItem *invoice = waitFor(name);
    if (!invoice)
        return false;
    // The close button is pressed once the dialog has opened (its opening transition run).
    QObject *popup = nullptr;
    for (QQuickItem *up = invoice; up && !popup; up = up->parentItem())
        if (up->parent() && up->parent()->inherits("QQuickPopup"))
            popup = up->parent();
    const QPointer<QObject> dialog(popup);
    if (dialog && !QTest::qWaitFor([&] { return !dialog || dialog->property("opened").toBool(); }, scaledWait(5000)))
        return false;
    for (QQuickItem *up = invoice; up; up = up->parentItem())
        if (QQuickItem *close = visibleItem(up, QStringLiteral("dialogClose")))
            return click(close) && QTest::qWaitFor([&] { return !find(name); }, scaledWait(5000));
    return false;
}

} // namespace kiravo::test
