#pragma once
// Reports every mouse or touch press in a window before the items under it see it, without taking
// it from them. A field uses it to end editing when the press falls outside the field.

#include <QObject>
#include <QPointer>
#include <QQuickWindow>
#include <QtQml/qqmlregistration.h>

class PressWatcher : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickWindow *window READ window WRITE setWindow NOTIFY windowChanged)
    Q_PROPERTY(bool active READ isActive WRITE setActive NOTIFY activeChanged)

public:
    explicit PressWatcher(QObject *parent = nullptr);
    ~PressWatcher() override;

    QQuickWindow *window() const { return m_window; }
    void setWindow(QQuickWindow *window);
    bool isActive() const { return m_active; }
    void setActive(bool active);

Q_SIGNALS:
    // A press at (x, y) in window coordinates; `touch` for a touch screen.
    void pressed(qreal x, qreal y, bool touch);
    void windowChanged();
    void activeChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void attach();
    void detach();

    QPointer<QQuickWindow> m_window;
    bool m_active = true;
    bool m_attached = false;
};
