// Element sounds on the loopback sound device: the sound plug-in's mouse
// sounds, the scroll sound's pause and the scrolling text's typing sound.
#include "qrtui_fixture.h"

#include "qrtui/elements/ScrollingTextElement.h"

#include "playback_fixture.h"

namespace {

using namespace qrtui_testing;

// Runs the engine on top of the playback fixture, which takes the place of QrtuiTest's game
// folder. The sounds are told apart by their index in the interface sound table: "A" is 0 and "B"
// is 1.
class RocketSounds : public sound_testing::PlaybackTest {
protected:
    void SetUp() override
    {
        PlaybackTest::SetUp();
        // A tenth of a second at 22050 Hz.
        put_wav("tick.wav", 22050, 1, 2205);
        ASSERT_TRUE(start_sound());
        // played() indexes the handles without a range check, so the table has to reach every
        // index the tests ask for, the typing sound's included.
        for (int i = 0; i < 21; ++i) {
            game_snd sound = entry("tick.wav", 1.0f);
            sound.name = i == 0 ? "A" : (i == 1 ? "B" : std::to_string(i));
            Snds_iface.push_back(sound);
            // One handle for each sound at the same index, which is what played() relies on.
            Snds_iface_handle.emplace_back();
        }
        ASSERT_NO_FATAL_FAILURE(m_engine.start(false));
    }
    void TearDown() override
    {
        // The interface goes first, while the sound system it plays through is still up.
        m_engine.stop();
        PlaybackTest::TearDown();
    }

    // Resets the handles without stopping any sound, so that played() reports only what has
    // started since.
    void forget_sounds()
    {
        for (auto& handle : Snds_iface_handle) {
            handle = sound_instance_id();
        }
    }
    bool played(int sound) const { return Snds_iface_handle[static_cast<std::size_t>(sound)].isValid(); }

    QrtuiEngine m_engine;
};

TEST_F(RocketSounds, AClickPlaysTheTargetsAndEachAncestorsSound)
{
    qrtui::Document* document = m_engine.show_text(
        "<html><body style='margin:0'><div id='outer' style='-sound: B; height: 100px'>"
        "<p id='inner' style='-sound: (pressed) B, A; margin: 0; height: 20px'>x</p></div></body></html>");
    qrtui::enableInput(&m_engine.context());
    // The frame lays the document out, so that the point (5, 5) finds the inner paragraph, 20
    // pixels high at the top of the outer box.
    m_engine.frame();

    // Over goes to the element entered only, though it bubbles.
    forget_sounds();
    qrtui::onMouseMotion(motion_event(5, 5));
    EXPECT_TRUE(played(0));
    EXPECT_FALSE(played(1));

    forget_sounds();
    qrtui::onMouseButton(button_event(true, SDL_BUTTON_LEFT, 5, 5));
    // The paragraph's plain sound is A and its B belongs to the pressed state, so the B heard here
    // comes from the outer box.
    EXPECT_TRUE(played(0));
    EXPECT_TRUE(played(1));

    // The state's sound on request.
    forget_sounds();
    EXPECT_TRUE(qrtui::playElementSound(document->GetElementById("inner").get(), "click", "pressed"));
    EXPECT_TRUE(played(1));
    EXPECT_FALSE(played(0));
    // A state without a sound of its own gives false; it does not fall back to the plain A.
    EXPECT_FALSE(qrtui::playElementSound(document->GetElementById("inner").get(), "click", "hover"));
    EXPECT_FALSE(qrtui::playElementSound(document->GetRootElement().get(), "click", ""));
    qrtui::disableInput();
}

TEST_F(RocketSounds, AScrollSoundWaitsForTheLastToNearlyEnd)
{
    qrtui::Document* document =
        m_engine.show_text("<html><body><div id='list' style='-sound: A'>x</div></body></html>");
    litehtml::element* list = document->GetElementById("list").get();
    EXPECT_TRUE(qrtui::playElementSound(list, "scrollchange", ""));
    advance(10);
    EXPECT_FALSE(qrtui::playElementSound(list, "scrollchange", ""));
    // Other events do not wait.
    EXPECT_TRUE(qrtui::playElementSound(list, "click", ""));
    // 1.1 times the 100 ms after the first.
    advance(101);
    // 111 ms have passed since the first sound, just over the 110 needed. Neither the refused try
    // nor the click at 10 ms restarted the wait, or it would last until 120.
    EXPECT_TRUE(qrtui::playElementSound(list, "scrollchange", ""));
}

TEST_F(RocketSounds, TwoTextChangesInAFramePlayTheTypingSoundOnce)
{
    qrtui::Document* document = m_engine.show_text("<html><body><scrolltext id='s'>a</scrolltext></body></html>");
    auto* text = document->GetElementById("s").get();
    m_engine.frame();
    forget_sounds();
    // A frame without a change of text has to stay silent, so the sound below can only come from
    // the new texts.
    m_engine.frame();
    EXPECT_FALSE(played(qrtui::elements::ScrollingTextElement::Typing_sound));

    document->SetInnerRml(text, "b");
    document->SetInnerRml(text, "c");
    m_engine.context().Update();
    EXPECT_TRUE(played(qrtui::elements::ScrollingTextElement::Typing_sound));
    // The second update shows that nothing of the two changes was left over to play later.
    forget_sounds();
    m_engine.context().Update();
    EXPECT_FALSE(played(qrtui::elements::ScrollingTextElement::Typing_sound));
}

} // namespace
