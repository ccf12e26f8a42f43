// The main window as data: the window's own properties, then one entry per
// control in the order the controls are created. Positions are left, top,
// width, height in pixels within the parent; font heights are negative
// character heights in pixels.

#include "app/form1.h"
#include "engine/fighter.h"
#include "toolkit/application.h"

namespace {

// Builds the main window from constant tables: the fonts and item lists feed the control entries,
// and the form description at the end joins controls and menu with the window's events. TForm1
// hands that description to its TForm base, and its Bind members then look the controls up by
// name, so a name changed here must change in the class too. Parents are named by string and stand
// before their children in both tables. Clicks lead to TForm1 methods through Handler, while Shown
// takes a function, so whether «Выход» and the link item appear is asked of the running
// application.
constexpr TFontDescription WindowFont{.Name = "MS Sans Serif", .Height = -11};
// Shared by all eight captions on the "Состав" sheet, and the one bold font here. The caption
// boxes are tight: «УРОВЕНЬ» has 7 letters in 89 pixels, under 13 pixels a letter, so a larger or
// wider font needs wider Bounds as well. RUSSIAN_CHARSET asks Windows-style font matching for a
// face with Cyrillic letters.
constexpr TFontDescription LabelFont{
    .Name = "MS Sans Serif", .Height = -16, .Bold = true, .Charset = RUSSIAN_CHARSET};
// For the two name fields and the four selectors, which share one row: top 80, height 32. The
// selectors' ItemHeight of 24 goes with this height: a 19-pixel character leaves 5 pixels in a
// list row. Raise one and the other has to follow, or the items' text no longer fits its row.
constexpr TFontDescription EntryFont{.Name = "MS Sans Serif", .Height = -19};
// Used by the four memos and the four team buttons, at the labels' height but not bold. It decides
// how much of a team or battle is seen without scrolling: a team memo is 313 pixels tall, so at 16
// pixels a line it shows at most 19 whole lines, and the log, at 361, at most 22.
constexpr TFontDescription BoxFont{.Name = "MS Sans Serif", .Height = -16};
// Used by «НАЧАТЬ» alone and the largest of the fonts; its 21-pixel characters fit the button's
// height of 41, which is more than the 33 of the team buttons.
constexpr TFontDescription StartFont{.Name = "MS Sans Serif", .Height = -21};

using enum TControlKind;

// The selectors' items are the engine's own tables, in their order.
constexpr std::span<const std::string_view> ClassItems = tarvela::ClassNames;
// The order matters because AddFighter passes a selector's ItemIndex straight to TFighter as the
// class index or level: the first level, «ВК», is 0, and the item at index 3 gives level 3.
// Sorting or filtering the items for display would therefore add different fighters than those
// picked. The span copies nothing and views the engine's table. Both kinds of selector start at
// ItemIndex 0, so a fighter can be added without touching them; an index below 0 makes AddFighter
// read the typed text instead.
constexpr std::span<const std::string_view> LevelItems = tarvela::LevelNames;

// One control to an entry, laid out as a table.
// clang-format off
const TControlDescription Controls[] = {
    {.Kind = PageControl, .Name = "PageControl1", .Bounds = {0, 0, 815, 525}, .TabOrder = 0,
     .ActivePage = "TabSheet1"},

    // "Состав": the attackers' column on the left, the defenders' on the right.
    {.Kind = TabSheet, .Name = "TabSheet1", .Parent = "PageControl1", .Caption = "Состав"},
    {.Kind = Edit, .Name = "Edit1", .Parent = "TabSheet1", .Bounds = {24, 80, 177, 32},
     .Font = EntryFont, .TabOrder = 0, .AccessibleName = "Имя атакующего"},
    {.Kind = Label, .Name = "Label1", .Parent = "TabSheet1", .Bounds = {24, 56, 177, 25},
     .Caption = "ИМЯ", .Font = LabelFont, .Alignment = taCenter, .FocusControl = "Edit1"},
    {.Kind = Label, .Name = "Label2", .Parent = "TabSheet1", .Bounds = {200, 56, 89, 25},
     .Caption = "КЛАСС", .Font = LabelFont, .Alignment = taCenter, .FocusControl = "ComboBox1"},
    {.Kind = ComboBox, .Name = "ComboBox1", .Parent = "TabSheet1", .Bounds = {200, 80, 97, 32},
     .Items = ClassItems, .ItemIndex = 0, .ItemHeight = 24, .Font = EntryFont, .TabOrder = 1,
     .AccessibleName = "Класс атакующего"},
    {.Kind = ComboBox, .Name = "ComboBox2", .Parent = "TabSheet1", .Bounds = {296, 80, 97, 32},
     .Items = LevelItems, .ItemIndex = 0, .ItemHeight = 24, .Font = EntryFont, .TabOrder = 2,
     .AccessibleName = "Уровень атакующего"},
    {.Kind = Label, .Name = "Label3", .Parent = "TabSheet1", .Bounds = {296, 56, 89, 25},
     .Caption = "УРОВЕНЬ", .Font = LabelFont, .Alignment = taCenter, .FocusControl = "ComboBox2"},
    {.Kind = Label, .Name = "Label4", .Parent = "TabSheet1", .Bounds = {592, 56, 89, 25},
     .Caption = "КЛАСС", .Font = LabelFont, .Alignment = taCenter, .FocusControl = "ComboBox3"},
    {.Kind = Label, .Name = "Label5", .Parent = "TabSheet1", .Bounds = {416, 56, 177, 25},
     .Caption = "ИМЯ", .Font = LabelFont, .Alignment = taCenter, .FocusControl = "Edit2"},
    {.Kind = Label, .Name = "Label6", .Parent = "TabSheet1", .Bounds = {688, 56, 89, 25},
     .Caption = "УРОВЕНЬ", .Font = LabelFont, .Alignment = taCenter, .FocusControl = "ComboBox4"},
    {.Kind = ComboBox, .Name = "ComboBox4", .Parent = "TabSheet1", .Bounds = {688, 80, 97, 32},
     .Items = LevelItems, .ItemIndex = 0, .ItemHeight = 24, .Font = EntryFont, .TabOrder = 3,
     .AccessibleName = "Уровень защищающегося"},
    {.Kind = ComboBox, .Name = "ComboBox3", .Parent = "TabSheet1", .Bounds = {592, 80, 97, 32},
     .Items = ClassItems, .ItemIndex = 0, .ItemHeight = 24, .Font = EntryFont, .TabOrder = 4,
     .AccessibleName = "Класс защищающегося"},
    {.Kind = Edit, .Name = "Edit2", .Parent = "TabSheet1", .Bounds = {416, 80, 177, 32},
     .Font = EntryFont, .TabOrder = 5, .AccessibleName = "Имя защищающегося"},
    {.Kind = Label, .Name = "Label7", .Parent = "TabSheet1", .Bounds = {112, 16, 177, 25},
     .Caption = "АТАКУЮЩИЕ", .Font = LabelFont, .Alignment = taCenter},
    {.Kind = Label, .Name = "Label8", .Parent = "TabSheet1", .Bounds = {512, 16, 177, 25},
     .Caption = "ЗАЩИЩАЮЩИЕСЯ", .Font = LabelFont, .Alignment = taCenter},
    {.Kind = Memo, .Name = "Memo1", .Parent = "TabSheet1", .Bounds = {24, 144, 369, 313},
     .Font = BoxFont, .TabOrder = 6, .ScrollBars = TMemo::ssVertical,
     .AccessibleName = "Состав атакующих"},
    {.Kind = Memo, .Name = "Memo2", .Parent = "TabSheet1", .Bounds = {416, 144, 369, 313},
     .Font = BoxFont, .TabOrder = 7, .ScrollBars = TMemo::ssVertical,
     .AccessibleName = "Состав защищающихся"},
    {.Kind = Button, .Name = "Button1", .Parent = "TabSheet1", .Bounds = {24, 456, 177, 33},
     .Caption = "Добавить", .Font = BoxFont, .TabOrder = 8,
     .AccessibleName = "Добавить атакующего",
     .OnClick = Handler(&TForm1::Button1Click)},
    {.Kind = Button, .Name = "Button3", .Parent = "TabSheet1", .Bounds = {200, 456, 177, 33},
     .Caption = "Очистить", .Font = BoxFont, .TabOrder = 9,
     .AccessibleName = "Очистить атакующих",
     .OnClick = Handler(&TForm1::Button3Click)},
    {.Kind = Button, .Name = "Button4", .Parent = "TabSheet1", .Bounds = {592, 456, 177, 33},
     .Caption = "Очистить", .Font = BoxFont, .TabOrder = 10,
     .AccessibleName = "Очистить защищающихся",
     .OnClick = Handler(&TForm1::Button4Click)},
    {.Kind = Button, .Name = "Button5", .Parent = "TabSheet1", .Bounds = {416, 456, 177, 33},
     .Caption = "Добавить", .Font = BoxFont, .TabOrder = 11,
     .AccessibleName = "Добавить защищающегося",
     .OnClick = Handler(&TForm1::Button5Click)},

    // "Битва": the battle log and the button that plays a battle.
    {.Kind = TabSheet, .Name = "TabSheet2", .Parent = "PageControl1", .Caption = "Битва"},
    {.Kind = Memo, .Name = "Memo3", .Parent = "TabSheet2", .Bounds = {32, 24, 737, 361},
     .Font = BoxFont, .TabOrder = 0, .ScrollBars = TMemo::ssVertical,
     .AccessibleName = "Журнал битвы"},
    {.Kind = Button, .Name = "Button6", .Parent = "TabSheet2", .Bounds = {304, 392, 265, 41},
     .Caption = "НАЧАТЬ", .Font = StartFont, .TabOrder = 1, .AccessibleName = "Начать битву",
     .OnClick = Handler(&TForm1::Button6Click)},

    // "Результаты": the report of the last battle.
    {.Kind = TabSheet, .Name = "TabSheet3", .Parent = "PageControl1", .Caption = "Результаты"},
    {.Kind = Memo, .Name = "Memo4", .Parent = "TabSheet3", .Bounds = {32, 24, 737, 361},
     .Font = BoxFont, .TabOrder = 0, .ScrollBars = TMemo::ssVertical,
     .AccessibleName = "Результаты битвы"},
};
// clang-format on

// A battle's link needs the program's page.
bool HasPage() { return TApplication::PageAddress().has_value(); }

// The main menu, each menu followed by its items; the letter after '&' in
// a caption is its access key, with Alt on the bar and alone in an open menu.
// clang-format off
const TMenuItemDescription Menu[] = {
    {.Name = "FileMenu", .Caption = "&Файл"},
    {.Name = "OpenRosterItem", .Parent = "FileMenu", .Caption = "&Открыть состав…",
     .ShortCut = "Ctrl+O", .OnClick = Handler(&TForm1::OpenRosterClick)},
    {.Name = "SaveRosterItem", .Parent = "FileMenu", .Caption = "&Сохранить состав…",
     .ShortCut = "Ctrl+S", .OnClick = Handler(&TForm1::SaveRosterClick)},
    {.Name = "SaveBattleItem", .Parent = "FileMenu", .Caption = "Сохранить &битву…",
     .OnClick = Handler(&TForm1::SaveBattleClick)},
    // Where the program cannot end itself (a page, whose tab is the
    // user's to close) there is no «Выход», which would leave a blank page.
    {.Name = "ExitItem", .Parent = "FileMenu", .Caption = "&Выход", .ShortCut = "Ctrl+Q",
     .OnClick = Handler(&TForm1::ExitClick), .Shown = &TApplication::CanQuit},
    {.Name = "EditMenu", .Caption = "&Правка"},
    {.Name = "CopyBattleItem", .Parent = "EditMenu", .Caption = "&Копировать битву",
     .ShortCut = "Ctrl+Shift+C", .OnClick = Handler(&TForm1::CopyBattleClick)},
    {.Name = "CopyLinkItem", .Parent = "EditMenu", .Caption = "&Ссылка на битву",
     .OnClick = Handler(&TForm1::CopyLinkClick), .Shown = &HasPage},
    {.Name = "BattleMenu", .Caption = "&Битва"},
    {.Name = "StartItem", .Parent = "BattleMenu", .Caption = "&Начать", .ShortCut = "F5",
     .OnClick = Handler(&TForm1::Button6Click)},
    {.Name = "ReplayItem", .Parent = "BattleMenu", .Caption = "&Повторить битву…",
     .OnClick = Handler(&TForm1::ReplayClick)},
    {.Name = "OddsItem", .Parent = "BattleMenu", .Caption = "&Шансы на победу…", .ShortCut = "F6",
     .OnClick = Handler(&TForm1::OddsClick)},
    {.Name = "SealItem", .Parent = "BattleMenu", .Caption = "&Запечатанная битва…",
     .OnClick = Handler(&TForm1::SealClick)},
    {.Name = "HelpMenu", .Caption = "&Справка"},
    {.Name = "HelpItem", .Parent = "HelpMenu", .Caption = "&Справка", .ShortCut = "F1",
     .OnClick = Handler(&TForm1::HelpClick)},
    {.Name = "AboutItem", .Parent = "HelpMenu", .Caption = "&О программе",
     .OnClick = Handler(&TForm1::AboutClick)},
};
// clang-format on

}  // namespace

// Stands outside the unnamed namespace, and form1.h declares it extern: a namespace-scope const is
// otherwise private to its source file, and TForm1's constructor could not link to it. OnCreate
// has to run before the first battle, since FormCreate seeds the session and connects it to the
// log and results; OnClose disconnects them before the text boxes go. FormDropFiles opens a roster
// only when exactly one file is dropped, which is why DropHint speaks of one; none or several
// bring a warning box. Designated initializers must keep the order in which TFormDescription
// declares its fields.
const TFormDescription Form1Description{
    .Name = "Form1",
    .Caption = "Генератор Битв Тарвелы.",
    .Bounds = {171, 134, 823, 559},
    .AutoSize = true,
    .Color = clBtnFace,
    .Font = WindowFont,
    .OnCreate = Handler(&TForm1::FormCreate),
    .OnClose = Handler(&TForm1::FormClose),
    .Controls = Controls,
    .Menu = Menu,
    .OnDropFiles = Handler(&TForm1::FormDropFiles),
    .DropHint = "Отпустите файл, чтобы открыть состав",
};
