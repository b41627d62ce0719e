// steps.js -- one list of player actions for both sides of a comparison: as lines of a
// ridgefire-script script for the headless backend, and as puppeteer input on the page.
'use strict';

// The script runner's key names and the browser's.
const BROWSER_KEY = { Enter: 'Enter', Esc: 'Escape', Up: 'ArrowUp', Down: 'ArrowDown',
                      Left: 'ArrowLeft', Right: 'ArrowRight', Space: 'Space' };

// ['key', K], ['type', TEXT], ['click', X, Y] (a screen pixel), ['wait', MS]
function scriptLines(actions) {
  return actions.map(([what, a, b]) => (what === 'click' ? `click ${a} ${b}` : `${what} ${a}`));
}

// The page point of screen pixel (x, y): the centre of its square on the canvas.
async function pagePoint(page, x, y) {
  return page.evaluate((sx, sy) => {
    const r = document.getElementById('screen').getBoundingClientRect();
    return [r.left + (sx + 0.5) * r.width / 640, r.top + (sy + 0.5) * r.height / 480];
  }, x, y);
}

async function perform(page, actions) {
  for (const [what, a, b] of actions) {
    if (what === 'key') await page.keyboard.press(BROWSER_KEY[a] || a);
    else if (what === 'type') await page.keyboard.type(a);
    else if (what === 'click') {
      const [px, py] = await pagePoint(page, a, b);
      await page.mouse.click(px, py, { delay: 20 });
    }
    // a wait is the headless clock's: the page waits for the picture instead
  }
}

// From the settings screen to the first turn of a game on hellish ground, as steps that each
// end on a picture worth comparing.
const FIRST_TURN = [
  [['wait', 1500]],                                                       // the settings screen
  [['key', 'Down'], ['key', 'Enter']],                                    // Terrain...
  [['key', 'Down'], ['key', 'Down'], ['key', 'Down'], ['key', 'Enter']],  // Hellish
  [['key', 'Esc']],                                                       // BEGIN: Are you sure?
  [['key', 'y'], ['wait', 3000]],                                         // the first tank aims
];
const FIRST_TURN_NAMES = ['settings', 'terrain-menu', 'hellish', 'sure', 'first-turn'];

module.exports = { scriptLines, perform, pagePoint, FIRST_TURN, FIRST_TURN_NAMES };
