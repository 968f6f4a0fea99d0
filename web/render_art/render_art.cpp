// Renders what the web page takes from the desktop window: the desert-town
// pictures, drawn by the window's own code, and the window's layout, fonts
// and colours as the window really has them. The page is built from these
// files, so it never draws or measures anything a second time.
//
//   npcgen_render_art OUTPUT_DIRECTORY
// writes desert-town.png, read-me.png and window.json there.

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionGroupBox>

#include <cstdio>

#include "random/pcg32_random_source.h"
#include "ui/desert_town_art.h"
#include "ui/main_window.h"
#include "ui/qt_window_questions.h"
#include "ui/read_me_window.h"

namespace {

// Gives "#rrggbb" from the colour's red, green and blue, without its alpha.
QString colourName(const QColor& colour) { return colour.name(QColor::HexRgb); }

// "points" is the font's point size, which Qt reports as -1 when the font was sized in pixels;
// "families" keeps the whole fallback list in order.
QJsonObject fontOf(const QWidget& widget) {
    const QFont font = widget.font();
    return {
        {"points", font.pointSizeF()},
        {"bold", font.bold()},
        {"families", QJsonArray::fromStringList(font.families())},
    };
}

// Checkable push buttons are reported as "option" and plain ones as "command"; any widget none of
// these casts match is "other".
QString kindOf(const QWidget& widget) {
    if (qobject_cast<const QGroupBox*>(&widget)) return QStringLiteral("frame");
    if (qobject_cast<const QCheckBox*>(&widget)) return QStringLiteral("checkbox");
    if (qobject_cast<const QPushButton*>(&widget)) {
        // The qobject_cast above has already confirmed the type, so a static_cast is enough to
        // reach isCheckable.
        return static_cast<const QPushButton&>(widget).isCheckable() ? QStringLiteral("option")
                                                                       : QStringLiteral("command");
    }
    if (qobject_cast<const QLineEdit*>(&widget)) return QStringLiteral("count");
    if (qobject_cast<const QPlainTextEdit*>(&widget)) return QStringLiteral("text");
    if (qobject_cast<const QLabel*>(&widget)) return QStringLiteral("label");
    return QStringLiteral("other");
}

QJsonObject rectangle(const QRect& rect) {
    return {{"x", rect.x()}, {"y", rect.y()}, {"width", rect.width()}, {"height", rect.height()}};
}

// Where the style draws a frame's caption and its panel, inside the frame.
QJsonObject framePartsOf(const QGroupBox& frame) {
    // The option is filled as the group box fills it when it paints itself, so subControlRect
    // gives the same caption and panel rectangles the style draws, in the frame's own coordinates.
    QStyleOptionGroupBox option;
    option.initFrom(&frame);
    option.text = frame.title();
    option.lineWidth = 1;
    option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    const QStyle& style = *frame.style();
    return {
        {"label", rectangle(style.subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, &frame))},
        {"panel", rectangle(style.subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxFrame, &frame))},
    };
}

// Every named control of a window: where it stands in the window, its size,
// its font and what it is.
QJsonObject layoutOf(const QWidget& window) {
    QJsonObject controls;
    // findChildren searches the whole tree, so controls inside frames are listed too, each under
    // its own name at the top of "controls".
    for (const QWidget* child : window.findChildren<QWidget*>()) {
        // Unnamed widgets and Qt's own "qt_" children are skipped; two controls with one name keep
        // only the later one, as insert replaces the key.
        if (child->objectName().isEmpty() || child->objectName().startsWith(QLatin1String("qt_"))) continue;
        // "x" and "y" stay relative to the parent, while "left" and "top" are in window
        // coordinates: a button at (10, 20) in a frame standing at (100, 50) in the window gives
        // left 110, top 70.
        const QPoint at = child->parentWidget()->mapTo(&window, child->pos());
        const QString kind = kindOf(*child);
        // Text boxes fill with the base colour, everything else with its own role.
        const QPalette::ColorRole background =
            kind == QLatin1String("text") || kind == QLatin1String("count") ? QPalette::Base : child->backgroundRole();
        QJsonObject facts{
            {"kind", kind},
            {"parent", child->parentWidget() == &window ? QString() : child->parentWidget()->objectName()},
            {"x", child->x()}, {"y", child->y()},
            {"left", at.x()}, {"top", at.y()},
            {"width", child->width()}, {"height", child->height()},
            {"font", fontOf(*child)},
            {"background", colourName(child->palette().color(background))},
            {"foreground", colourName(child->palette().color(child->foregroundRole()))},
        };
        if (const auto* frame = qobject_cast<const QGroupBox*>(child)) facts.insert("parts", framePartsOf(*frame));
        controls.insert(child->objectName(), facts);
    }
    return QJsonObject{
        {"width", window.width()},
        {"height", window.height()},
        {"font", fontOf(window)},
        {"controls", controls},
    };
}

// Each colour is taken from the palette's current group; the disabled button text is added apart,
// as it is the only colour read from another group.
QJsonObject coloursOf(const QWidget& widget) {
    const QPalette palette = widget.palette();
    QJsonObject colours;
    const std::pair<const char*, QPalette::ColorRole> roles[] = {
        {"window", QPalette::Window},       {"windowText", QPalette::WindowText},
        {"base", QPalette::Base},           {"text", QPalette::Text},
        {"button", QPalette::Button},       {"buttonText", QPalette::ButtonText},
        {"light", QPalette::Light},         {"midlight", QPalette::Midlight},
        {"mid", QPalette::Mid},             {"dark", QPalette::Dark},
        {"shadow", QPalette::Shadow},       {"highlight", QPalette::Highlight},
        {"highlightedText", QPalette::HighlightedText},
        {"toolTipBase", QPalette::ToolTipBase}, {"toolTipText", QPalette::ToolTipText},
    };
    for (const auto& [name, role] : roles) colours.insert(name, colourName(palette.color(role)));
    colours.insert("disabledButtonText", colourName(palette.color(QPalette::Disabled, QPalette::ButtonText)));
    return colours;
}

// On failure it prints the full path to stderr and returns false, so main can stop with 1.
bool save(const QPixmap& pixmap, const QDir& directory, const QString& name) {
    if (pixmap.save(directory.filePath(name), "PNG")) return true;
    std::fprintf(stderr, "npcgen_render_art: cannot write %s\n", qPrintable(directory.filePath(name)));
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    // This has to run before QApplication is built, because the platform plugin is chosen then;
    // the offscreen default lets the tool run without a display, and a platform already set in the
    // environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The check comes after QApplication because that constructor removes Qt's own options from
    // argc and argv, so only the directory should remain.
    if (argc != 2) {
        std::fprintf(stderr, "usage: npcgen_render_art OUTPUT_DIRECTORY\n");
        return 2;
    }
    // mkpath also creates missing parent directories and succeeds when the directory already
    // exists.
    const QDir directory(QString::fromLocal8Bit(argv[1]));
    if (!directory.mkpath(QStringLiteral("."))) {
        std::fprintf(stderr, "npcgen_render_art: cannot make %s\n", argv[1]);
        return 1;
    }

    // A fixed seed of 1 makes every render start the window from the same draws.
    auto random = npcgen::Pcg32RandomSource::reproducible(1);
    npcgen::QtWindowQuestions dialogs;
    npcgen::MainWindow window(random, dialogs);
    npcgen::ReadMeWindow readMe;

    // The || stops at the first failure, so the read-me picture is not attempted when the town
    // picture cannot be written; the read-me picture takes the read-me window's size.
    if (!save(npcgen::desertTownPicture(1.0), directory, QStringLiteral("desert-town.png")) ||
        !save(npcgen::fadedDesertTownPicture(readMe.size(), 1.0), directory, QStringLiteral("read-me.png"))) {
        return 1;
    }

    QJsonObject windowFacts = layoutOf(window);
    windowFacts.insert("colours", coloursOf(window));
    QJsonObject readMeFacts{{"width", readMe.width()}, {"height", readMe.height()}};
    const QJsonObject facts{{"window", windowFacts}, {"readMe", readMeFacts}};

    QFile file(directory.filePath(QStringLiteral("window.json")));
    // Exit codes are 2 for a wrong command line, 1 for any file that cannot be made or written,
    // and 0 only once all three files are written.
    if (!file.open(QIODevice::WriteOnly) || file.write(QJsonDocument(facts).toJson()) < 0) {
        std::fprintf(stderr, "npcgen_render_art: cannot write window.json\n");
        return 1;
    }
    return 0;
}
