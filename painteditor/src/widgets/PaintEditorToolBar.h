#pragma once
// The toolbar at the top of the paint editor: a fixed row of sections that
// the editor, its plug-ins and the toolbar itself fill with widgets. A
// separator stands only between sections (and widgets of one section) that
// show something. The current-tool section shows the view of the edited
// brush or decal; the brush sections follow the tool, the edition target and
// the UI mode.
#include "painteditor/seams/SharedWidgets.h"
#include "paintdata/Object.h"

#include <QList>

class QObject;

namespace Zdk {

class AbstractDataView;

class PaintEditorToolBar : public EditorSeams::ScrollArea {
    Q_OBJECT
public:
    enum ToolBarSection {
        CurvesOptions = 0,
        CursorType = 1,
        CurrentTool = 2,
        LazyMouseModifier = 3,
        PressureModifier = 4,
        CurvesTool = 5,
        Plugins = 6,
        Spacer = 7,
        PaintThroughModifier = 8,
        EngineOption = 9,
        ViewportOption = 10,
        UiMode = 11,
    };
    Q_ENUM(ToolBarSection)

    // The painting mode of the GUI application.
    static constexpr int kPaintingUiMode = 1;

    explicit PaintEditorToolBar(QWidget* parent = nullptr);
    ~PaintEditorToolBar() override;

    // The object name every widget of the section gets; empty for an unknown section.
    static QString sectionObjectName(int section);

    void addWidget(ToolBarSection section, QWidget* widget);
    QList<QWidget*> sectionWidgets(ToolBarSection section) const;

    // The editor reports every UI-mode change here.
    void setUiMode(int mode);
    int uiMode() const;
    void updateSections();

    AbstractDataView* toolView() const;
    QObject* toolController() const;

public slots:
    void onEditedActionChanged(const Zdk::Object& action);

private:
    class Impl_;
    Impl_* d;
};

} // namespace Zdk
