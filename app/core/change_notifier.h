#pragma once
// Base of every observable state object: one changed() signal, silent once disposed.
#include <QObject>

namespace tamrik {

class ChangeNotifier : public QObject
{
    Q_OBJECT
public:
    explicit ChangeNotifier(QObject *parent = nullptr) : QObject(parent) {}

    bool isDisposed() const { return _disposed; }
    virtual void dispose() { _disposed = true; }

signals:
    void changed();

protected:
    void notifyListeners()
    {
        if (!_disposed)
            emit changed();
    }

private:
    bool _disposed = false;
};

} // namespace tamrik
