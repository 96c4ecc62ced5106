#pragma once
// The main menu's level list: each time it is shown it removes the buttons of an earlier
// showing and makes one button per level of the scene loader's list, in list order, from the
// authored button template, as children of the container (whose layout arranges them).
// The levels fall into chapters of the authored sizes; one chapter's buttons show at a time,
// so each page fits an upright phone with legible names. Every level stays open to play.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"

#include <vector>

class SceneLoader;

class LevelSelectUI : public engine::Component {
public:
    // Shows chapter `chapter` (from 0, clamped to the chapters there are) and marks its tab.
    void ShowChapter(int chapter);
    int ShownChapter() const { return m_shownChapter; }
    // The chapter (from 0) that holds the level at `index` in the loader's list.
    int ChapterOf(int index) const;
    // Opens the first level not yet finished (the first level when all are).
    void OnContinueClicked();

    template <class F>
    void Fields(F& f) {
        f("m_levelButtonTemplate", m_levelButtonTemplate);
        f("m_levelButtonContainer", m_levelButtonContainer);
        f("m_chapterSizes", m_chapterSizes);
        f("m_chapterTabs", m_chapterTabs);
        f("m_continueButton", m_continueButton);
    }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    engine::Ref<engine::GameObject> m_levelButtonTemplate;
    engine::Ref<engine::Transform> m_levelButtonContainer;
    engine::Ref<SceneLoader> m_sceneLoader;
    std::vector<int> m_chapterSizes;                  // levels per chapter, in list order
    engine::Ref<engine::Button> m_continueButton;
    std::vector<engine::Ref<engine::Image>> m_chapterTabs;   // one tab's backdrop per chapter
    std::vector<engine::Ref<engine::GameObject>> m_buttons;   // this showing's, in list order
    int m_shownChapter = 0;
};
