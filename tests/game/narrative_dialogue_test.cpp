// Dialogues: the read position and its branches, the typewriter, taps and keys, the choice,
// portraits and voices, time-activated starts, the input block, and the surviving first copy.
#include "game/narrative/DialogueAsset.h"
#include "game/narrative/DialogueTrigger.h"

#include "engine/content/Instantiate.h"
#include "engine/core/GameObject.h"
#include "engine/input/Touchscreen.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Screen.h"
#include "engine/ui/TextMarkup.h"
#include "engine/ui/UISystem.h"
#include "engine/core/Find.h"
#include "game/audio/AudioManager.h"
#include "game/events/EventDispatcher.h"
#include "game/input/InputManager.h"
#include "support/HeroWorld.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Sentence = DialogueAsset::DialogueSentence;
using Side = DialogueAsset::AvatarPosition;

// A sentence without a portrait, on branch 0 unless told otherwise. Tests that need a portrait set
// it on the result.
Sentence Say(std::string text, std::int32_t branch = 0, std::string name = "The Hero") {
    Sentence s;
    s.Name = std::move(name);
    s.DialogueText = std::move(text);
    s.DialogueIndex = branch;
    return s;
}

// The text stays empty, which is allowed for a choice but not for a plain sentence.
Sentence Choice(std::string a, std::string b) {
    Sentence s;
    s.MultipleDialogueChoice = true;
    s.DialogueOptionsName = {std::move(a), std::move(b)};
    return s;
}

// The fixture owns one asset and one portrait, and keeps a pointer to the latest trigger made. A
// test normally adds a dialogue, starts it by a call, a walk into its volume or its own delay,
// then steps time and reads the screen through the lookup helpers.
class DialogueTest : public HeroWorld {
protected:
    void SetUp() override {
        engine().GetService<engine::Screen>().SetSize(1280, 720);
        AddRow({0, 0, 0}, {3, 0, 0});
        AddCameraAbove({1.5f, 0, 0});
        portrait.SetShapes({engine::SpriteShape{}});
    }

    // The shipped dialogue screen, its trigger volume on the tile in the cell.
    DialogueTrigger& AddDialogue(std::vector<Sentence> sentences, const engine::Json& fields = engine::Json::object(),
                                 glm::ivec3 cell = {2, 0, 0}) {
        // The asset is shared, so a second call in the same test also replaces the sentences that
        // an earlier trigger reads. The helpers that look up objects move to the new trigger as
        // well.
        asset.SetSentences(std::move(sentences));
        engine::GameObject* go = engine::Instantiate("templates/dialogue.json", glm::vec3(cell) + glm::vec3(0, 0.5f, 0),
                                                     glm::quat(1, 0, 0, 0));
        trigger = go->GetComponent<DialogueTrigger>();
        engine::Json authored = fields;
        // The caller's fields come first and the asset is added to a copy of them, so each
        // dialogue made here has one. A test that wants none has to clear it afterwards.
        authored["m_DialogueAsset"] = "asset";
        AuthorFields(*trigger, authored, &asset);
        Step();   // its Start hides the screen
        return *trigger;
    }

    // An object of the dialogue screen by name, at any depth.
    engine::GameObject& Find(const std::string& name) const {
        // Only the latest trigger's screen is searched. A missing name throws, so callers can use
        // the result without a null check and a renamed template object fails with its name.
        engine::GameObject* found = FindBelow(trigger->gameObject().transform(), name);
        if (!found) throw std::runtime_error("no object named " + name);
        return *found;
    }
    // Goes depth first and tests a child before that child's own children, so the first match in
    // that order wins. The object it starts from is not compared.
    static engine::GameObject* FindBelow(const engine::Transform& t, const std::string& name) {
        for (engine::Transform* child : t.children()) {
            if (child->gameObject().name() == name) return &child->gameObject();
            if (auto* found = FindBelow(*child, name)) return found;
        }
        return nullptr;
    }
    // Asks about the whole hierarchy, so a part counts as hidden when any object above it is
    // switched off.
    bool Shown(const std::string& name) const { return Find(name).activeInHierarchy(); }
    // Returns the raw text with its colour markup, including the tag in front of the part not yet
    // revealed. Tests compare a prefix, cut at the first tag or strip the markup.
    std::string SentenceText() const { return Find("Sentence").GetComponent<engine::Text>()->text(); }
    // A drag of no length counts as a tap.
    void Tap() { Drag(ScreenCentre(), {0, 0}); }
    // The hero with his collision box, so trigger volumes see him.
    void AddBodiedHero(glm::ivec3 cell) {
        // The box is 0.9 high and centred at 0.45, so it reaches from the hero's feet upwards
        // rather than half into the tile.
        AddHero(cell, EntityOrientation::OnTile, [](engine::GameObject& go) {
            auto& box = go.AddComponent<engine::BoxCollider>();
            box.SetSize({0.5f, 0.9f, 0.5f});
            box.SetCenter({0, 0.45f, 0});
        });
    }
    void StepFor(float seconds) { engine().StepSeconds(seconds); }

    DialogueAsset asset;
    engine::Sprite portrait;
    DialogueTrigger* trigger = nullptr;
};

TEST(DialogueAssetTest, ReadingABranchUsesUpTheOtherOne) {
    DialogueAsset asset;
    asset.SetSentences({Say("a"), Say("b", 1), Say("c"), Say("d", 1)});
    EXPECT_EQ(asset.GetNextSentence(1).DialogueText, "b");
    // The first read passes over "a" at 0 and returns "b" at 1, leaving the position at 2. The
    // next passes over "c" and returns "d" at 3, after which nothing is left for either branch.
    EXPECT_EQ(asset.currentSentenceIndex(), 2) << "the entry of branch 0 before it is skipped";
    EXPECT_EQ(asset.GetNextSentence(1).DialogueText, "d");
    EXPECT_FALSE(asset.HasSentencesLeft());
    // Reading past the end gives a blank sentence, not an error, so a caller has to ask whether
    // any are left first.
    const Sentence none = asset.GetNextSentence(0);
    EXPECT_TRUE(none.DialogueText.empty());
    EXPECT_FALSE(none.MultipleDialogueChoice);
}

TEST(DialogueAssetTest, ABrokenEntryFailsTheLoadNamingIt) {
    struct Case {
        Sentence entry;
        std::string says;
    };
    Sentence oneLabel = Choice("yes", "no");
    oneLabel.DialogueOptionsName.pop_back();
    const std::vector<Case> cases = {{Say("x", 2), "m_LevelSentenceTexts[1]: DialogueIndex must be 0 or 1, not 2"},
                                     {Say("x", -1), "DialogueIndex must be 0 or 1, not -1"},
                                     {oneLabel, "m_LevelSentenceTexts[1]: a choice has exactly two DialogueOptionsName, not 1"},
                                     {Say(""), "m_LevelSentenceTexts[1]: a sentence needs a DialogueText"}};
    for (const Case& c : cases) {
        DialogueAsset asset;
        // The good entry in front puts the broken one at index 1, so a message that always named
        // the first entry would not match.
        asset.SetSentences({Say("fine"), c.entry});
        try {
            asset.OnLoaded();
            // Reached only when loading did not throw, so an accepted entry is reported instead of
            // passing silently.
            ADD_FAILURE() << "accepted: " << c.says;
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
        }
    }
    DialogueAsset fine;
    fine.SetSentences({Say("a"), Choice("x", "y"), Say("b", 1)});
    EXPECT_NO_THROW(fine.OnLoaded());
}

TEST_F(DialogueTest, TheHeroWalkingInStartsItBlockedAndEveryTapWritesThenAdvances) {
    AddBodiedHero({1, 0, 0});
    AddDialogue({Say("0123456789"), Say("next one")}, {{"m_TextWriteTimePerChar", 0.2}});
    Step();
    EXPECT_FALSE(Shown("Dialogue screen")) << "hidden until it starts";
    Drag({60, -60});   // east, into the volume
    Settle();
    ASSERT_TRUE(trigger->IsOpen());
    // A dialogue the hero walks into holds exactly one input block, which its end must give back,
    // as the count of 0 at the end of the test checks.
    EXPECT_EQ(input->InputBlockingCount(), 1);
    EXPECT_EQ(Find("Speaker name").GetComponent<engine::Text>()->text(), "The Hero");
    EXPECT_TRUE(trigger->IsWriting());

    // One second at 0.2 s a character makes five characters due. The others follow behind a fully
    // transparent colour tag, so the line breaks do not shift while the text is being written.
    StepFor(1.0f);
    EXPECT_EQ(SentenceText().substr(0, 5), "01234") << SentenceText();
    EXPECT_NE(SentenceText().find("<color=#00000000>"), std::string::npos) << "the rest is laid out, transparent";
    Tap();
    EXPECT_FALSE(trigger->IsWriting());
    EXPECT_EQ(SentenceText(), "0123456789") << "the first tap completes the sentence";
    Tap();
    EXPECT_EQ(Find("Speaker name").GetComponent<engine::Text>()->text(), "The Hero");
    EXPECT_TRUE(trigger->IsWriting()) << "the next tap starts the next sentence";
    // One tap completes the second sentence and one more, with nothing left to read, closes the
    // dialogue.
    Tap();
    Tap();
    EXPECT_TRUE(trigger->DialogueCompleted());
    EXPECT_FALSE(Shown("Dialogue screen"));
    EXPECT_EQ(input->InputBlockingCount(), 0);
    EXPECT_TRUE(log.Contains("Dialogue sentence 0: The Hero: 0123456789"));
    EXPECT_TRUE(log.Contains("Dialogue ended"));
}

TEST_F(DialogueTest, TheTypewriterKeepsTimeWhateverTheFrameRate) {
    AddDialogue({Say("0123456789")}, {{"m_TextWriteTimePerChar", 0.2}});
    trigger->TriggerDialogue();
    // Ten characters at 0.2 s need 2.0 s. The check at 1.99 s is still inside that time and the
    // one at 2.02 s is past it.
    StepFor(1.99f);
    EXPECT_TRUE(trigger->IsWriting());
    StepFor(0.03f);
    EXPECT_FALSE(trigger->IsWriting()) << "10 characters at 0.2 s are written after 2 s";
    // Text that was written to its end keeps an empty transparent pair behind it, unlike text
    // completed by a tap, which is the bare sentence.
    EXPECT_EQ(SentenceText(), "0123456789<color=#00000000></color>");

    AddDialogue({Say(std::string(40, 'x'))}, {{"m_TextWriteTimePerChar", 0.02}});
    // A frame of 1/30 s holds about 1.67 characters of 0.02 s each. The writer must carry the
    // remainder over, giving one character in some frames and two in others; dropping it would
    // slow the text down.
    engine().SetFrameLength(1.0f / 30.0f);
    trigger->TriggerDialogue();
    int last = 0;
    while (trigger->IsWriting()) {
        Step();
        // Once writing has ended, the full length of 40 stands in for the index, so the last frame
        // is held to the same limits.
        const int now = trigger->IsWriting() ? trigger->TextWriterCharIndex() : 40;
        EXPECT_GE(now - last, 1);
        EXPECT_LE(now - last, 2) << "one or two characters a frame at 30 frames a second";
        last = now;
    }
}

TEST_F(DialogueTest, TheTypewriterRevealsWholeCharactersAndKeepsColourMarkup) {
    // Mixes a two-byte letter, a four-byte symbol and a colour tag, so that counting bytes instead
    // of characters would cut in the wrong place.
    const std::string text = "Ça va? \xF0\x9F\x99\x82 <color=#FF0000FF>rouge</color>!";
    AddDialogue({Say(text)}, {{"m_TextWriteTimePerChar", 0.1}});
    trigger->TriggerDialogue();
    std::vector<std::string> shown;
    while (trigger->IsWriting()) {
        Step();
        // Only texts still being written are kept, since the finished one no longer has a hidden
        // part to check.
        if (trigger->IsWriting()) shown.push_back(SentenceText());
    }
    ASSERT_FALSE(shown.empty());
    for (const std::string& s : shown) {
        if (s.empty()) continue;   // before the first character is due
        const std::size_t hidden = s.find("<color=#00000000>");
        ASSERT_NE(hidden, std::string::npos) << s;
        const std::string revealed = s.substr(0, hidden);
        // A cut inside a UTF-8 sequence leaves a lead byte without its continuation.
        const std::string rest = s.substr(hidden);
        // UTF-8 continuation bytes have 10 as their top two bits, so masking with 0xC0 gives 0x80.
        // A cut after the first byte of F0 9F 99 82 would start the hidden part with 9F, which the
        // mask turns into 0x80.
        EXPECT_NE(static_cast<unsigned char>(rest[std::string("<color=#00000000>").size()] & 0xC0), 0x80u) << s;
        EXPECT_EQ(rest.find("rouge</color>"), std::string::npos) << "the hidden rest carries no tag of its own: " << s;
        (void)revealed;
    }
    EXPECT_EQ(SentenceText(), text + "<color=#00000000></color>");
}

TEST_F(DialogueTest, TheChosenBranchIsTheOnlyOneShown) {
    for (int option : {1, 2}) {
        SCOPED_TRACE(option);
        DialogueTrigger& t = AddDialogue({Say("intro"), Choice("Go on", "Turn back"), Say("one a", 1), Say("zero"), Say("one b", 1)},
                                         {{"m_TextWriteTimePerChar", 0.0001}});
        std::vector<std::string> seen;
        // At 0.0001 s a character one frame writes a whole sentence, so each call moves on to the
        // next entry instead of completing the current one. The choice itself is not recorded
        // because it has no sentence to show.
        auto next = [&] {
            t.TriggerDialogue();
            Step();
            if (t.IsOpen() && !t.IsChoiceOffered()) seen.push_back(SentenceText().substr(0, SentenceText().find('<')));
        };
        next();
        next();
        ASSERT_TRUE(t.IsChoiceOffered());
        EXPECT_FALSE(Shown("Dialogue panel"));
        EXPECT_TRUE(Shown("Choice panel"));
        EXPECT_EQ(Find("Option 2 label").GetComponent<engine::Text>()->text(), "Turn back");
        t.TriggerDialogue();   // a tap while the choice is offered does nothing
        EXPECT_TRUE(t.IsChoiceOffered());
        EXPECT_TRUE(Find(option == 1 ? "Option 1" : "Option 2").GetComponent<engine::Button>()->Press());
        Step();
        // Pressing an option already shows the first sentence of its branch, so it is recorded
        // here before the loop asks for more.
        if (t.IsOpen()) seen.push_back(SentenceText().substr(0, SentenceText().find('<')));
        while (t.IsOpen()) next();
        // The first option reads branch 0 and the second branch 1. Option 2 therefore passes over
        // "zero", which lies between the two sentences of its own branch.
        const std::vector<std::string> expected =
            option == 1 ? std::vector<std::string>{"intro", "zero"} : std::vector<std::string>{"intro", "one a", "one b"};
        EXPECT_EQ(seen, expected);
        EXPECT_TRUE(log.Contains("Dialogue choice taken: " + std::to_string(option)));
        // The screen is removed before the next pass, which builds a new one for the other option.
        engine::Destroy(&t.gameObject());
        Step();
    }
}

TEST_F(DialogueTest, KeysAdvanceTheSentenceAndPickAnOption) {
    DialogueTrigger& t = AddDialogue({Say("hello"), Choice("Stay", "Leave"), Say("stayed"), Say("left", 1)},
                                     {{"m_TextWriteTimePerChar", 0.0001}});
    t.TriggerDialogue();
    Step();
    auto& ui = engine::UISystem::Current();
    EXPECT_TRUE(ui.Submit()) << "Enter with nothing focused advances an open dialogue";
    ASSERT_TRUE(t.IsChoiceOffered());
    // Moves the focus from the first option to the second, so the key press after it picks
    // "Leave".
    EXPECT_TRUE(ui.Navigate(engine::UINavigation::Down));
    EXPECT_TRUE(ui.Submit());
    Step();
    // The index counts from zero and matches the branch number: 1 is the second option and leads
    // to the sentence of branch 1.
    EXPECT_EQ(t.ChoiceIndex(), 1);
    EXPECT_EQ(SentenceText().substr(0, 4), "left");
    // Two presses are enough whether or not the sentence is fully written: at most one completes
    // it and one ends the dialogue.
    ui.Submit();
    ui.Submit();
    EXPECT_TRUE(t.DialogueCompleted());
    EXPECT_FALSE(ui.Submit()) << "an ended dialogue takes no key";
}

TEST_F(DialogueTest, APortraitShowsOnItsSideAndPlaysTheSpeakersVoice) {
    Sentence right = Say("Hehe.", 0, "The Fiend");
    right.Avatar = &portrait;
    right.AvatarPosition = Side::Right;
    // The same speaker as before but without a portrait, so the missing voice can only come from
    // the missing portrait.
    Sentence bare = Say("No face.", 0, "The Fiend");
    DialogueTrigger& t = AddDialogue({right, bare});
    t.TriggerDialogue();
    EXPECT_TRUE(Shown("Right portrait"));
    EXPECT_FALSE(Shown("Left portrait"));
    EXPECT_EQ(Find("Right portrait").GetComponent<engine::Image>()->sprite(), &portrait);
    const auto effects = PlayingEffects();
    ASSERT_EQ(effects.size(), 1u);
    EXPECT_EQ(effects[0].tag, AudioTag::DialogueCompanion);
    // The volume is checked as a range from 0.4 to 0.5, with a small margin for float rounding.
    EXPECT_GE(effects[0].volume, 0.4f - 1e-4f);
    EXPECT_LE(effects[0].volume, 0.5f + 1e-4f);

    StepFor(2.0f);   // the voice ends
    // The first voice must be over by now, or it would still be counted when the next sentence is
    // checked for silence.
    ASSERT_EQ(CountPlaying(AudioTag::DialogueCompanion), 0);
    t.TriggerDialogue();   // written out by now: on to the sentence without a portrait
    // The new sentence has begun, but no frame has passed since, so none of its characters is due
    // yet.
    EXPECT_EQ(SentenceText(), "");
    EXPECT_TRUE(PlayingEffects().empty()) << "no portrait, no voice";
    EXPECT_TRUE(Shown("Right portrait")) << "the portraits stay as they were";
}

TEST_F(DialogueTest, ATimeActivatedDialogueStartsAfterItsDelayBlockingNothing) {
    AddHero({0, 0, 0});
    DialogueTrigger& t = AddDialogue({Say("Look around.")}, {{"m_TimeActivatedDialogue", true}, {"m_DialogueStartDelay", 3.0}});
    // The two steps add up to 3.03 s and straddle the 3 s delay, so both an early and a late start
    // would fail.
    StepFor(2.98f);
    EXPECT_FALSE(t.IsOpen());
    StepFor(0.05f);
    EXPECT_TRUE(t.IsOpen());
    // A dialogue the hero walks into would hold one block here; one started by its own delay
    // leaves him free to move.
    EXPECT_EQ(input->InputBlockingCount(), 0);
}

// A dialogue that started by itself holds nobody and waits for no tap: each sentence stays a
// reading time once written out (1.5 s and 0.05 s a character), then the next, and the end.
TEST_F(DialogueTest, ADialogueThatStartedByItselfReadsItselfOut) {
    AddHero({0, 0, 0});
    DialogueTrigger& t = AddDialogue({Say("Ten chars!"), Say("Twenty characters!!!")},
                                     {{"m_TimeActivatedDialogue", true}, {"m_DialogueStartDelay", 0.5}, {"m_TextWriteTimePerChar", 0.05}});
    StepFor(0.55f);
    ASSERT_TRUE(t.IsOpen());
    // Ten characters take 0.5 s to write and 1.5 + 10 x 0.05 = 2.0 s to read. This stops 0.1 s
    // before that ends, and the next step goes 0.1 s beyond it.
    StepFor(0.5f + 2.0f - 0.1f);   // written out in 0.5 s, then read for 1.5 + 0.5 s
    EXPECT_EQ(SentenceText().find("Ten chars!"), 0u) << SentenceText();
    StepFor(0.2f);
    // Stripping the markup joins the revealed and the transparent part, so the whole sentence
    // compares equal even though it is still being written.
    EXPECT_EQ(engine::StripColorMarkup(SentenceText()), "Twenty characters!!!") << "on to the next sentence";
    // Twenty characters take 1.0 s to write and 1.5 + 1.0 = 2.5 s to read; the last 0.2 s is
    // margin.
    StepFor(1.0f + 2.5f + 0.2f);
    EXPECT_FALSE(t.IsOpen());
    EXPECT_TRUE(t.DialogueCompleted());
}

TEST_F(DialogueTest, ADialogueThatStartedByItselfEndsWhenTheHeroMoves) {
    AddHero({0, 0, 0});
    DialogueTrigger& t = AddDialogue({Say("Walk on, I will wait."), Say("Still here?")},
                                     {{"m_TimeActivatedDialogue", true}, {"m_DialogueStartDelay", 0.1}});
    StepFor(0.2f);
    ASSERT_TRUE(t.IsOpen());
    // The drag reaches the hero because this kind of dialogue blocks no input. His step ends the
    // whole dialogue, though its second sentence was never shown.
    Drag({60, -60});
    StepFor(0.5f);
    EXPECT_FALSE(t.IsOpen()) << "gone with his first step";
    EXPECT_TRUE(t.DialogueCompleted());
}

TEST_F(DialogueTest, ADialogueTheHeroWalkedIntoWaitsForHisTaps) {
    AddBodiedHero({1, 0, 0});
    DialogueTrigger& t = AddDialogue({Say("Hold on.")}, {{"m_TextWriteTimePerChar", 0.01}});
    Drag({60, -60});
    // Read out by itself, this sentence of eight characters would be gone after about 1.9 s of
    // reading time, so ten seconds leave ample room for the walk as well.
    StepFor(10.0f);
    EXPECT_TRUE(t.IsOpen()) << "no reading time runs out on a dialogue that holds the hero";
}

TEST_F(DialogueTest, WhatWouldStrandTheHeroEndsTheDialogueInstead) {
    AddBodiedHero({1, 0, 0});
    AddDialogue({});
    Drag({60, -60});
    Settle();
    EXPECT_TRUE(trigger->DialogueCompleted()) << "an empty dialogue ends at once";
    EXPECT_FALSE(Shown("Dialogue screen"));
    // Checked as well as the hidden screen, since a block left behind would keep the hero from
    // moving with nothing to tap away.
    EXPECT_EQ(input->InputBlockingCount(), 0);

    // Away from the hero, so that only the calls below start them.
    DialogueTrigger& noAsset = AddDialogue({Say("unused")}, {}, {0, 0, 0});
    // Takes away the asset that the helper has just set, leaving a trigger with nothing to read.
    AuthorFields(noAsset, {{"m_DialogueAsset", nullptr}});
    noAsset.TriggerDialogue();
    EXPECT_TRUE(noAsset.DialogueCompleted());
    EXPECT_TRUE(log.Contains("has no dialogue to show"));

    DialogueTrigger& noButtons = AddDialogue({Choice("a", "b"), Say("first"), Say("second", 1)},
                                             {{"m_TextWriteTimePerChar", 0.0001}}, {0, 0, 0});
    // With no buttons to press the choice could not be answered, so the dialogue goes on by itself
    // along branch 0.
    AuthorFields(noButtons, {{"m_DialogueButtonRefrences", engine::Json::array()}});
    noButtons.TriggerDialogue();
    EXPECT_EQ(noButtons.ChoiceIndex(), 0) << "an unanswerable choice takes the first option";
    Step();
    EXPECT_EQ(SentenceText().substr(0, 5), "first");
}

TEST_F(DialogueTest, TheFirstCopySurvivesReloadsSoAnEndedDialogueIsNotShownAgain) {
    DialogueTrigger& first = AddDialogue({Say("once")});
    // The three calls open the dialogue, complete its only sentence and end it, all without a
    // frame in between.
    first.TriggerDialogue();
    first.TriggerDialogue();
    first.TriggerDialogue();
    ASSERT_TRUE(first.DialogueCompleted());
    EXPECT_EQ(first.gameObject().scene(), &engine().persistentScene()) << "it survives scene loads";

    // The reloaded level's copy of the same trigger finds the first and goes.
    engine::GameObject* copy = engine::Instantiate("templates/dialogue.json");
    DialogueTrigger* second = copy->GetComponent<DialogueTrigger>();
    AuthorFields(*second, {{"m_DialogueAsset", "asset"}}, &asset);
    // The copy was first enabled before its asset was set. Switching it off and on repeats the
    // enabling with the asset in place, which is the state a loaded scene's trigger starts in.
    copy->SetActive(false);
    copy->SetActive(true);
    Step();
    EXPECT_EQ(engine::FindObjectsOfType<DialogueTrigger>(true).size(), 1u) << "the copy destroyed itself";

    // The end-of-level event is what removes the surviving copy; without it every later trigger
    // with this dialogue would give way to the ended one.
    Quenvale::Events::EventDispatcher::Dispatch(Quenvale::Events::EndOfLevelEvent(nullptr));
    Settle();
    EXPECT_TRUE(engine::FindObjectsOfType<DialogueTrigger>(true).empty()) << "the end of the level takes it";

    // A new visit of the level (from the menu) tells the story anew.
    engine::GameObject* visit = engine::Instantiate("templates/dialogue.json");
    DialogueTrigger* fresh = visit->GetComponent<DialogueTrigger>();
    AuthorFields(*fresh, {{"m_DialogueAsset", "asset"}}, &asset);
    visit->SetActive(false);
    visit->SetActive(true);   // enabled with its dialogue, as a loaded scene's trigger is
    // The first dialogue had read the shared asset to its end. The position is back at 0 before
    // any frame has run, so enabling the trigger is what rewinds it.
    EXPECT_EQ(asset.currentSentenceIndex(), 0);
    Step();
    fresh->TriggerDialogue();
    EXPECT_TRUE(fresh->IsOpen());
}

}  // namespace

namespace {

// The shipped dialogue screen on a phone held upright and on a wide screen: every part on
// screen, the portraits above the panel, the options apart from each other.
TEST_F(DialogueTest, TheScreenFitsAPhoneInPortraitAndAWideScreen) {
    Sentence s = Say("A sentence long enough to wrap on the narrow screen of a phone held upright.");
    s.Avatar = &portrait;
    DialogueTrigger& t = AddDialogue({s, Choice("We climb.", "Who are you?")});
    // The layout is brought up to date on each query, because the screen size changes here without
    // a frame being stepped.
    auto rectOf = [&](const std::string& name) {
        engine::UISystem::Current().UpdateLayout();
        return Find(name).GetComponent<engine::RectTransform>()->screenRect();
    };
    // Each part shown is whole on screen; returns nothing, checks as it goes.
    auto checkOnScreen = [&](glm::ivec2 size, std::initializer_list<const char*> names) {
        engine().GetService<engine::Screen>().SetSize(size.x, size.y);
        for (const char* name : names) {
            const engine::ScreenRect r = rectOf(name);
            EXPECT_TRUE(r.min.x >= 0 && r.min.y >= 0 && r.max.x <= size.x && r.max.y <= size.y) << name << " at " << size.x;
            // A part collapsed to no width would still pass the bounds check, so the width is
            // tested separately.
            EXPECT_GT(r.size().x, 0.0f) << name << " at " << size.x;
        }
    };
    const glm::ivec2 sizes[] = {{1080, 1920}, {1280, 720}, {3840, 2160}};
    t.TriggerDialogue();
    for (glm::ivec2 size : sizes) {
        checkOnScreen(size, {"Dialogue panel", "Speaker name", "Sentence", "Left portrait"});
        // Screen y grows upwards, so the portrait's lower edge must not be below the panel's upper
        // edge.
        EXPECT_GE(rectOf("Left portrait").min.y, rectOf("Dialogue panel").max.y) << "above the panel at " << size.x;
        EXPECT_LE(rectOf("Left portrait").max.y, 0.5f * static_cast<float>(size.y)) << "all in the lower half at " << size.x;
        EXPECT_GE(rectOf("Sentence").size().x, 0.8f * rectOf("Dialogue panel").size().x);
    }
    // No frame has passed since the start, so the first call only completes the sentence and the
    // second moves on to the choice.
    t.TriggerDialogue();
    t.TriggerDialogue();
    ASSERT_TRUE(t.IsChoiceOffered());
    for (glm::ivec2 size : sizes) {
        checkOnScreen(size, {"Choice panel", "Option 1", "Option 2"});
        // The first option lies above the second, and touching edges are still accepted.
        EXPECT_GE(rectOf("Option 1").min.y, rectOf("Option 2").max.y) << "apart at " << size.x;
        EXPECT_LE(rectOf("Choice panel").max.y, 0.5f * static_cast<float>(size.y)) << "the board's middle stays clear";
    }
}

}  // namespace
