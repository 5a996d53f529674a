#include "ui/PressWatcher.h"

#include <QMouseEvent>
#include <QTouchEvent>

PressWatcher::PressWatcher(QObject *parent) : QObject(parent) {}

PressWatcher::~PressWatcher() { detach(); }

void PressWatcher::setWindow(QQuickWindow *window)
{
    if (m_window == window)
        return;
    detach();
    m_window = window;
    attach();
    Q_EMIT windowChanged();
}

void PressWatcher::setActive(bool active)
{
    if (m_active == active)
        return;
    m_active = active;
    if (active)
        attach();
    else
        detach();
    Q_EMIT activeChanged();
}

void PressWatcher::attach()
{
    if (m_attached || !m_active || !m_window)
        return;
    m_window->installEventFilter(this);
    m_attached = true;
}

void PressWatcher::detach()
{
    if (!m_attached)
        return;
    if (m_window)
        m_window->removeEventFilter(this);
    m_attached = false;
}

bool PressWatcher::eventFilter(QObject *watched, QEvent *event)
{
    // Presses only: a window being destroyed still sends its last events here, when it is no QQuickWindow
    // any more (reading m_window then is a bad downcast).
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::TouchBegin)
        return false;
    if (watched == m_window && m_active) {
        if (type == QEvent::MouseButtonPress) {
            auto *mouse = static_cast<QMouseEvent *>(event);
            // Touches synthesised into mouse presses were reported as touches already.
            if (mouse->source() == Qt::MouseEventNotSynthesized)
                Q_EMIT pressed(mouse->scenePosition().x(), mouse->scenePosition().y(), false);
        } else {
            auto *touch = static_cast<QTouchEvent *>(event);
            if (!touch->points().isEmpty()) {
                const QPointF p = touch->points().first().scenePosition();
                Q_EMIT pressed(p.x(), p.y(), true);
            }
        }
    }
    return false;
}
