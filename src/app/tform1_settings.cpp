// The settings file seen from the window: which control each entry belongs to, applying what was read
// and collecting what is written.

#include "tform1.h"

#include "controls/memobox.h"
#include "controls/spinedit.h"
#include "settings/settingsfile.h"
#include "text/conversion.h"

#include <QLineEdit>

namespace {

using lw::Settings::Entry;
using lw::Settings::Kind;

QLineEdit *editFor(const TForm1 &form, const QString &control)
{
    for (QLineEdit *edit : { form.Edit7, form.Edit1, form.Edit2, form.Edit3, form.Edit4, form.Edit5, form.Edit6 })
        if (edit->objectName() == control)
            return edit;
    return nullptr;
}

lw::SpinEdit *spinFor(const TForm1 &form, const QString &control)
{
    for (lw::SpinEdit *spin : { form.SpinEdit1, form.SpinEdit2, form.SpinEdit3, form.SpinEdit4, form.SpinEdit5 })
        if (spin->objectName() == control)
            return spin;
    return nullptr;
}

} // namespace

void TForm1::applySetting(const lw::Settings::Value &value)
{
    const QString &control = value.entry.control;
    if (value.entry.kind == Kind::Integer) {
        if (lw::SpinEdit *spin = spinFor(*this, control))
            spin->setValue(*value.number);
    } else if (control == u"Memo4") {
        Memo4->setText(value.text);
    } else if (QLineEdit *edit = editFor(*this, control)) {
        edit->setText(value.text);
    }
}

QString TForm1::settingText(const Entry &entry) const
{
    const QString &control = entry.control;
    if (entry.kind == Kind::Integer) {
        // The value as read: an emptied box gives its minimum, an unclamped number stays unclamped.
        const lw::SpinEdit *spin = spinFor(*this, control);
        return spin ? lw::intToText(spin->value()) : QString();
    }
    if (control == u"Memo4")
        return Memo4->text();
    const QLineEdit *edit = editFor(*this, control);
    return edit ? edit->text() : QString();
}

QList<lw::Settings::Value> TForm1::currentSettings() const
{
    QList<lw::Settings::Value> values;
    for (const Entry &entry : lw::Settings::readOrder()) {
        lw::Settings::Value value { entry, settingText(entry), std::nullopt };
        if (entry.kind == Kind::Integer)
            value.number = lw::textToInt(value.text);
        values.append(value);
    }
    return values;
}

void TForm1::restoreSettings(const QList<lw::Settings::Value> &values)
{
    for (const lw::Settings::Value &value : values)
        if (value.entry.kind != Kind::Integer || value.number)
            applySetting(value);
}

bool TForm1::LoadSettings(const QString &path)
{
    // Each value is applied before the next is looked at: a new Edit7 re-lists the bases (Edit7Change)
    // before Edit1 and the rest arrive.
    return lw::Settings::LoadSettings(path, [this](const lw::Settings::Value &value) { applySetting(value); });
}

bool TForm1::SaveSettings(const QString &path)
{
    return lw::Settings::SaveSettings(path, [this](const Entry &entry) { return settingText(entry); });
}
