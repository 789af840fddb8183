#include "qt/accessible_option.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QRadioButton>

namespace velmora::qt {

namespace {

// What a screen reader is told about an option button: its role, whether it is
// set, and the one action of a person's click.
class AccessibleOptionButton : public QAccessibleWidget {
  public:
    explicit AccessibleOptionButton(QRadioButton* button)
        : QAccessibleWidget(button, QAccessible::RadioButton) {}

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.checkable = true;
        state.checked = Button()->isChecked();
        return state;
    }

    QStringList actionNames() const override {
        return QStringList{toggleAction()} + QAccessibleWidget::actionNames();
    }

    void doAction(const QString& actionName) override {
        if (actionName == toggleAction() || actionName == pressAction()) {
            Button()->click();  // a disabled button ignores it
        } else {
            QAccessibleWidget::doAction(actionName);
        }
    }

  private:
    QRadioButton* Button() const { return static_cast<QRadioButton*>(widget()); }
};

QAccessibleInterface* OptionButtonInterface(const QString& className, QObject* object) {
    auto* button = qobject_cast<QRadioButton*>(object);
    if (className != QLatin1String("QRadioButton") || button == nullptr) {
        return nullptr;
    }
    return new AccessibleOptionButton(button);
}

}  // namespace

void AnnounceOptionButtons() {
    static const bool installed = [] {
        QAccessible::installFactory(OptionButtonInterface);
        return true;
    }();
    (void)installed;
}

}  // namespace velmora::qt
