#include "ui/CursorBlink.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QStyleHints>

CursorBlink *CursorBlink::install(int restMs)
{
    static QPointer<CursorBlink> installed;
    if (installed || !qApp)
        return installed;
    const int flash = QGuiApplication::styleHints()->cursorFlashTime();
    if (flash <= 0)
        return nullptr;
    installed = new CursorBlink(flash, restMs, qApp);
    return installed;
}

CursorBlink::CursorBlink(int flashMs, int restMs, QObject *parent) : QObject(parent), m_flashMs(flashMs)
{
    m_rest.setSingleShot(true);
    m_rest.setInterval(restMs);
    connect(&m_rest, &QTimer::timeout, this, [this] { setBlinking(false); });
    m_rest.start();
    qApp->installEventFilter(this);
}

bool CursorBlink::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
    case QEvent::TouchBegin:
    case QEvent::Wheel:
    case QEvent::InputMethod:
        // Seen once per window, before its items: the flash time is back before a field moves its cursor.
        if (watched->isWindowType()) {
            setBlinking(true);
            m_rest.start();
        }
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

// A flash time of 0 shows the cursor steadily; text fields follow the change at once.
void CursorBlink::setBlinking(bool on)
{
    if (m_blinking == on)
        return;
    m_blinking = on;
    QGuiApplication::styleHints()->setCursorFlashTime(on ? m_flashMs : 0);
}
