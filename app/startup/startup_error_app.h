#pragma once
// The fixed root shown when start-up fails: right-to-left, a red icon, an Arabic title and hint, and no
// controls. It does not follow the language controller; it is Arabic whatever language is stored.
#include <QWidget>

namespace tamrik {

class StartupErrorApp : public QWidget
{
    Q_OBJECT
public:
    static inline const QString kTitle = QStringLiteral("تعذّر بدء التطبيق");
    static inline const QString kMessage =
        QStringLiteral("الرجاء إغلاق التطبيق وإعادة فتحه. إذا تكرّر الأمر، أعد تشغيل الجهاز.");

    explicit StartupErrorApp(QWidget *parent = nullptr);
};

} // namespace tamrik
