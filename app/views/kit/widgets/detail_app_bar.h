#pragma once
// The white bar of the detail pages: the back button, then the page's title centred across the bar.

class QString;
class QWidget;

QWidget *detailAppBar(const QString &title, QWidget *parent);
