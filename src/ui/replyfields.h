// SPDX-FileCopyrightText: 2026-2027 The Zorvex Clock developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What a decoded reply shows, as a table: one row per member of the decoder's result and the
// field that shows it, in the order the decoder reads them. The decoders of src/clock work out
// every value (the lamps, the texts, Timer2 included); the window only puts them in place.

#include "formbuilder.h"
#include "led.h"
#include "spinedit.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QString>

#include <concepts>
#include <functional>
#include <initializer_list>
#include <optional>
#include <vector>

namespace zorvex::form {

// One value put into its field: line edits and boxes through setField() (written only when
// they change), a lamp's Lit and a spin field's Value (both compare themselves).
inline void show(QLineEdit *edit, const QString &text)
{
    setField(edit, text);
}
inline void show(QAbstractButton *box, bool checked)
{
    setField(box, checked);
}
inline void show(TLED *lamp, bool lit)
{
    lamp->setLit(lit);
}
inline void show(TSpinEdit *field, int value)
{
    field->setValue(value);
}

template <typename Reply>
class ReplyFields
{
public:
    // Shows one member; false when the decoder left it unset and the line ends there.
    using Binding = std::function<bool(const Reply &)>;

    ReplyFields(std::initializer_list<Binding> bindings)
        : m_bindings(bindings)
    {
    }

    // Puts the members in their fields in the table's order and stops at the first one that
    // is unset: the decoder stopped at a field that failed, so the fields before it keep their
    // new values and the rest their old ones.
    void show(const Reply &reply) const
    {
        for (const Binding &binding : m_bindings)
            if (!binding(reply))
                return;
    }

private:
    std::vector<Binding> m_bindings;
};

// A member shown in a field.
template <typename Reply, typename T, typename Field>
std::function<bool(const Reply &)> bind(std::optional<T> Reply::*member, Field *field)
{
    return [member, field](const Reply &reply) {
        const std::optional<T> &value = reply.*member;
        if (!value)
            return false;
        form::show(field, *value);
        return true;
    };
}

// A member shown by something other than a field of its own (a status panel, a timer).
template <typename Reply, typename T, typename Show>
    requires std::invocable<Show, const T &>
std::function<bool(const Reply &)> bind(std::optional<T> Reply::*member, Show show)
{
    return [member, show](const Reply &reply) {
        const std::optional<T> &value = reply.*member;
        if (!value)
            return false;
        show(*value);
        return true;
    };
}

// A member the decoder sets only at times, without ending the line when it does not (the
// new-pulse fields, set only during the first read).
template <typename Reply, typename T, typename Field>
std::function<bool(const Reply &)> bindWhenSet(std::optional<T> Reply::*member, Field *field)
{
    return [member, field](const Reply &reply) {
        if (const std::optional<T> &value = reply.*member)
            form::show(field, *value);
        return true;
    };
}

} // namespace zorvex::form
