#pragma once

#include "app/ui/MyWindow.h"
#include "app/ui/toolbar/MyToolbar.h"
#include "app/ui/toolbar/ToolbarIdentifiers.h"
#include "app/ui/toolbar/ToolbarItem.h"
#include "tests/support/ControllerFixture.h"

inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

namespace quavera::test {

// A woken controller whose windows can be restarted on the same settings file.
class WindowsFixture : public ControllerFixture {
protected:
    MyToolbar* toolbar() const { return controller->mainWindow->toolbar(); }
    QStringList toolbarIdentifiers() const {
        QStringList identifiers;
        for (ToolbarItem* item : toolbar()->items())
            identifiers.append(item->itemIdentifier());
        return identifiers;
    }
    ToolbarItem* toolbarItem(const char* identifier) const {
        return toolbar()->itemWithIdentifier(QString::fromLatin1(identifier));
    }
    // A new run of the application: new windows, new controller, a new
    // settings object on the same file.
    void restart() {
        TearDown();
        defaults = std::make_unique<Defaults>(defaultsPath());
        start();
    }
};

inline QString id(const char* identifier) {
    return QString::fromLatin1(identifier);
}

} // namespace quavera::test
