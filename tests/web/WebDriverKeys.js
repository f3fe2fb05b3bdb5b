// The page tests' key events (DOM key, code, location and modifiers) as WebDriver key actions,
// which name a key by a character or by the protocol's code point for a key without one.
'use strict';

const kNamed = {
  Enter: '\uE007', Backspace: '\uE003', Delete: '\uE017', Insert: '\uE016', Home: '\uE011',
  End: '\uE010', ArrowLeft: '\uE012', ArrowRight: '\uE014', ArrowUp: '\uE013', ArrowDown: '\uE015',
  Escape: '\uE00C', F5: '\uE035', Tab: '\uE004',
};
const kControl = '\uE009';
const kShift = '\uE008';

// One input source of key actions: the modifiers (DevTools bits: 2 Ctrl, 8 Shift) held round
// the key.
function WebDriverKeyActions(event, modifiers = 0) {
  let value = kNamed[event.key] ?? event.key;
  // The numeric pad's digits have code points of their own (Numpad0 is U+E01A).
  if (event.location === 3 && /^[0-9]$/.test(event.key)) value = String.fromCharCode(0xe01a + Number(event.key));
  const held = [];
  const bits = modifiers | (event.modifiers || 0);
  if (bits & 2) held.push(kControl);
  if ((bits & 8) && event.key.length !== 1) held.push(kShift);
  const actions = [
    ...held.map((key) => ({type: 'keyDown', value: key})),
    {type: 'keyDown', value}, {type: 'keyUp', value},
    ...held.reverse().map((key) => ({type: 'keyUp', value: key})),
  ];
  return {type: 'key', id: 'keyboard', actions};
}

module.exports = {WebDriverKeyActions};
