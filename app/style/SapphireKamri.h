// The client's visual style "Sapphire Kamri": deep blue frames, light blue
// selection, and the font substitutions the windows rely on.
//
//   QApplication app(argc, argv);
//   ApplySapphireKamri(app);   // once, before the first window is built
#pragma once

#include <QPalette>
#include <QString>

class QApplication;

// Sets the base style, the palette, the style sheet, the font
// substitutions and the application font.
void ApplySapphireKamri(QApplication& app);

// The parts, for whoever needs one alone.
QPalette SapphireKamriPalette();
QString SapphireKamriStyleSheet();
// "楷体" -> a Kai font (AR PL UKai), "Tahoma" -> a sans font; CJK text falls
// back to WenQuanYi Micro Hei. Registers the program's own font of the
// signs that font draws empty (fonts/README.md), the fallback of every
// family before the CJK font.
void RegisterFontSubstitutions();
// Adds the font of `file` (a path or a resource) to the application's
// fonts. A file that cannot be loaded is named in a warning, and false
// comes back.
bool AddApplicationFontFile(const QString& file);
