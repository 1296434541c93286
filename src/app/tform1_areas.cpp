// Handlers whose work belongs to the base tab and the settings file.

#include "tform1.h"

#include "controls/listitemdelegate.h"

void TForm1::PageControl1Change() { }

void TForm1::ADDClick() { }

void TForm1::Button7Click() { }

void TForm1::Button4Click() { }

void TForm1::ListBox1Click() { }

void TForm1::ListBox1DrawItem(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index)
{
    m_listBox1Delegate->paintDefault(painter, option, index);
}

void TForm1::Memo2Change() { }

void TForm1::Button2Click() { }

void TForm1::Button3Click() { }

void TForm1::ListBox2Click() { }

void TForm1::Button5Click() { }
