#pragma once

#include <gtest/gtest.h>

#include <QLayout>
#include <QString>
#include <QWidget>

// Widgets built into a test page and found again by object name, as the
// window's own form names them.
template <typename T>
T* addNamed(QWidget& page, const char* name)
{
    auto* widget = new T(&page);
    widget->setObjectName(QString::fromLatin1(name));
    if (page.layout())
        page.layout()->addWidget(widget);
    return widget;
}

template <typename T>
T* findNamed(const QWidget& page, const char* name)
{
    T* widget = page.findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(widget, nullptr) << name;
    return widget;
}
