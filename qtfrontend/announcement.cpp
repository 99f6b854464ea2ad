#include "qtfrontend/announcement.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QWidget>

#ifdef _WIN32
#include <windows.h>
#include <oleauto.h>

#include <QLibrary>
#endif

namespace kennfix {
namespace {

constexpr auto kNoticeName = "kennfix_announcement";

// Invisible and without a place of its own: a screen reader learns of it
// through its role and the moment it appears, and a sighted user reads the
// same words where the window shows them.
class AnnouncementNotice : public QWidget {
public:
    explicit AnnouncementNotice(QWidget* window) : QWidget(window)
    {
        setObjectName(QString::fromLatin1(kNoticeName));
        setFocusPolicy(Qt::NoFocus);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setGeometry(0, 0, 0, 0);
        hide();
    }
};

QAccessibleInterface* NoticeInterface(const QString&, QObject* object)
{
    auto* widget = qobject_cast<QWidget*>(object);
    if (!widget || widget->objectName() != QLatin1String(kNoticeName))
        return nullptr;
    return new QAccessibleWidget(widget, QAccessible::Notification);
}

AnnouncementNotice* NoticeOf(const QWidget& window)
{
    return window.findChild<AnnouncementNotice*>(QString::fromLatin1(kNoticeName), Qt::FindDirectChildrenOnly);
}

#ifdef _WIN32
// Looked up at run time and declared here: MinGW's headers lack the one and
// declare the other in a header that compiles only as C, and Windows has
// the notification only from 10 1709 on. The provider is passed on as it
// comes, so the plain IUnknown serves.
constexpr int kNotificationKindActionCompleted = 2;
constexpr int kNotificationProcessingAll = 2;
using HostProviderFromHwnd = HRESULT(WINAPI*)(HWND, IUnknown**);
using RaiseNotificationEvent = HRESULT(WINAPI*)(IUnknown*, int, int, BSTR, BSTR);

void RaiseWindowsNotification(QWidget& window, const QString& text)
{
    static const auto hostProvider = reinterpret_cast<HostProviderFromHwnd>(
        QLibrary::resolve(QStringLiteral("uiautomationcore"), "UiaHostProviderFromHwnd"));
    static const auto raise = reinterpret_cast<RaiseNotificationEvent>(
        QLibrary::resolve(QStringLiteral("uiautomationcore"), "UiaRaiseNotificationEvent"));
    if (!hostProvider || !raise)
        return;
    IUnknown* provider = nullptr;
    if (FAILED(hostProvider(reinterpret_cast<HWND>(window.window()->winId()), &provider)) || !provider)
        return;
    BSTR words = ::SysAllocStringLen(reinterpret_cast<const OLECHAR*>(text.utf16()), static_cast<UINT>(text.size()));
    BSTR activity = ::SysAllocString(L"kennfix");
    raise(provider, kNotificationKindActionCompleted, kNotificationProcessingAll, words, activity);
    ::SysFreeString(activity);
    ::SysFreeString(words);
    provider->Release();
}
#endif

}  // namespace

void Announce(QWidget& window, const QString& text)
{
    static const bool installed = [] {
        QAccessible::installFactory(&NoticeInterface);
        return true;
    }();
    Q_UNUSED(installed);

    AnnouncementNotice* notice = NoticeOf(window);
    if (!notice)
        notice = new AnnouncementNotice(&window);
    notice->hide();
    notice->setAccessibleName(text);
    if (text.isEmpty())
        return;
#ifdef _WIN32
    RaiseWindowsNotification(window, text);
#else
    // Appearing is what makes it heard; hidden again at once, it is ready
    // for the next one and is never met when the window is read through.
    notice->show();
    notice->hide();
#endif
}

QString LastAnnouncement(const QWidget& window)
{
    const AnnouncementNotice* notice = NoticeOf(window);
    return notice ? notice->accessibleName() : QString();
}

}  // namespace kennfix
