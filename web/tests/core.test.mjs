// The WebAssembly core against the native program: the same seed and
// options give the same bytes; the address and the count box follow the
// text mode's and the window's rules.
import { test, describe, before } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { loadCore, printed, sha256, cliPath } from './support/core.mjs';
import { installTextDocument, blocksOf } from './support/text_dom.mjs';

let core;
let texts;
before(async () => {
  core = await loadCore();
  texts = core.texts();
});

const indexOf = (list, caption) => {
  const index = list.findIndex((option) => option.caption === caption);
  assert.notEqual(index, -1, `no option ${caption}`);
  return index;
};

// Option sets as the text mode names them and as the page's controls hold them.
const runs = [
  { args: ['--seed', '42', '-n', '3'], controls: {} },
  { args: ['--seed', '1', '-n', '1', '--level', '6', '--species', 'Wookiee', '--type', 'Force user'],
    controls: { level: 'Major hero/villan', species: 'Wookiee', type: 'Force user' } },
  { args: ['--seed', '7', '-n', '40', '--level', '3', '--species', 'Human', '--type', 'soldier'],
    controls: { level: 'Veteran', species: 'Human', type: 'Soldier' } },
  { args: ['--seed', '18446744073709551615', '-n', '25', '--mostly-humans', '--no-shamans-or-savages'],
    controls: { mostlyHumans: true, noShamansOrSavages: true } },
  { args: ['--seed', '0', '-n', '200', '--level', '4', '--type', 'smuggler'],
    controls: { level: 'Elite', type: 'Smuggler/pirate' } },
  { args: ['--seed', '9001', '-n', '60', '--species', "Twi'lek", '--mostly-humans'],
    controls: { species: 'Twi\u00b4lek', mostlyHumans: true } },
];

function controlsOf(named) {
  return {
    level: named.level ? indexOf(texts.levels, named.level) : 0,
    species: named.species ? indexOf(texts.species, named.species) : 0,
    type: named.type ? indexOf(texts.types, named.type) : 0,
    mostlyHumans: Boolean(named.mostlyHumans),
    noShamansOrSavages: Boolean(named.noShamansOrSavages),
  };
}

describe('stories', () => {
  test('a run with stories is the text mode\'s, in one go or in steps, and a bad tables file is refused', () => {
    const args = ['--seed', '42', '-n', '20', '--story'];
    core.setStory(true);
    try {
      assert.equal(core.generate('42', '20', controlsOf({})).text, printed(args).toString('utf8'));
      const ends = core.sheetEnds();
      assert.equal(core.runStart('42', '20', controlsOf({})).count, 20);
      assert.equal(core.runStep(50).sheets.join(ends.between) + ends.last, printed(args).toString('utf8'));
      const cards = core.cards([core.readCast(printed(args).toString('utf8')).items[0].sheet]);
      assert.deepEqual(cards[0].story.map((field) => field.label),
        ['Looks', 'Manner', 'Wants', 'Quirk', 'Hook', 'Secret', 'Voice']);

      assert.deepEqual(core.addStoryTables('campaign.json', '{\n  "hook": [\n    {"text": "x", "types": ["wizard"]}\n  ]\n}'),
        { refusal: 'campaign.json:3: \'wizard\' is not a type; the types are Bountyhunter/ Outlaw, Doctor/Medic, ' +
          'Force user, Gambler, Mechanic, Merchant, Pilot, Savage, Scout, Shaman, Smuggler/pirate, Soldier, Thief/agent ' +
          '(as npcgen --list types shows them, or either half of a two-part name; case, blanks and punctuation do not ' +
          'matter)' });
      // Names as --list shows them, or as a player types them.
      assert.deepEqual(core.addStoryTables('names.json',
        '{"hook": [{"text": "x", "types": ["Doctor/Medic", "Force user"], "species": ["Twi\'lek", "wookiee"]}]}'), {});
      core.resetStoryTables();
      assert.deepEqual(core.addStoryTables('hooks.json', '{"replace": ["hook"], "hook": [{"text": "Was at Kessa"}]}'), {});
      const hooks = core.generate('42', '20', controlsOf({})).text.match(/^HOOK: .*$/gm);
      assert.equal(hooks.length, 20);
      assert.ok(hooks.every((line) => line === 'HOOK: Was at Kessa'), hooks[0]);
      core.resetStoryTables();
      assert.equal(core.generate('42', '20', controlsOf({})).text, printed(args).toString('utf8'));
    } finally {
      core.setStory(false);
    }
    assert.equal(core.generate('42', '20', controlsOf({})).text, printed(['--seed', '42', '-n', '20']).toString('utf8'));
  });
});

describe('the same sheets as the text mode', () => {
  for (const run of runs) {
    test(run.args.join(' '), () => {
      const seed = run.args[run.args.indexOf('--seed') + 1];
      const count = run.args[run.args.indexOf('-n') + 1];
      const made = core.generate(seed, count, controlsOf(run.controls));
      assert.equal(made.made, Number(count));
      assert.equal(sha256(Buffer.from(made.text, 'utf8')), sha256(printed(run.args)));
    });
  }

  test('an address gives the controls of the same run', () => {
    for (const run of runs) {
      const seed = run.args[run.args.indexOf('--seed') + 1];
      const pairs = [['seed', seed]];
      for (let i = 0; i < run.args.length; ++i) {
        const name = { '-n': 'count', '--level': 'level', '--species': 'species', '--type': 'type' }[run.args[i]];
        if (name) pairs.push([name, run.args[i + 1]]);
      }
      if (run.controls.mostlyHumans) pairs.push(['mostly-humans', '1']);
      if (run.controls.noShamansOrSavages) pairs.push(['no-shamans-or-savages', '']);
      const read = core.readAddress(pairs);
      assert.equal(read.refusal, undefined, read.refusal);
      assert.deepEqual({ ...read.run }, {
        ...controlsOf(run.controls), seed, count: run.args[run.args.indexOf('-n') + 1], story: false,
      });
    }
    // story=1 asks for the characters' stories.
    assert.equal(core.readAddress([['seed', '42'], ['story', '1']]).run.story, true);
    assert.match(core.readAddress([['story', 'maybe']]).refusal, /^story "maybe" is not 1 or 0/);
  });
});

describe('the address', () => {
  test('every option\'s link name reads back as that option', () => {
    const lists = { level: texts.levels, species: texts.species, type: texts.types };
    for (const [name, list] of Object.entries(lists)) {
      list.forEach((option, index) => {
        const read = core.readAddress([[name, option.link]]);
        assert.equal(read.run?.[name], index, `${name}=${option.link}`);
        assert.match(option.link, /^[a-z0-9]+$/);
      });
    }
  });

  test('bad values are refused with a message naming them', () => {
    const cases = [
      [['species', 'Ewok'], /unknown species "Ewok"; accepted: Random, Aqualish/],
      [['level', '9'], /unknown level "9"/],
      [['count', '1e9'], /count "1e9" is not a whole number from 1 to 32767/],
      [['count', '0'], /count "0"/],
      [['count', '32768'], /count "32768"/],
      [['count', '2.5'], /count "2.5"/],
      [['type', '<script>alert(1)</script>'], /unknown type "<script>alert\(1\)<\/script>"/],
      [['seed', '-1'], /seed "-1" is not a whole number from 0 to 18446744073709551615/],
      [['seed', '18446744073709551616'], /seed "18446744073709551616"/],
      [['seed', ''], /seed ""/],
      [['mostly-humans', 'maybe'], /mostly-humans "maybe" is not 1 or 0/],
      [['species', 'Human\u0000<b>'], /unknown species "Human\u0000<b>"/],
    ];
    for (const [pair, message] of cases) {
      const read = core.readAddress([pair]);
      assert.equal(read.run, undefined, pair.join('='));
      assert.match(read.refusal, message);
    }
  });

  test('a name that is not the generator\'s is passed over, the known ones still read', () => {
    const plain = core.readAddress([['seed', '5'], ['count', '3'], ['species', 'wookiee']]);
    for (const others of [[['fbclid', 'IwAR0'], ['utm_source', 'x']], [['colour', 'red']], [['', '']]]) {
      assert.deepEqual(core.readAddress([['seed', '5'], ...others, ['count', '3'], ['species', 'wookiee']]), plain);
    }
    assert.match(core.readAddress([['fbclid', 'x'], ['species', 'Ewok']]).refusal, /unknown species "Ewok"/);
  });

  test('names are matched as the text mode matches them', () => {
    const cases = [
      [['species', 'twilek'], 'species', 'Twi\u00b4lek'],
      [['species', "Twi'lek"], 'species', 'Twi\u00b4lek'],
      [['species', 'MON CALAMARI'], 'species', 'Mon Calamari'],
      [['type', 'pirate'], 'type', 'Smuggler/pirate'],
      [['type', 'Outlaw'], 'type', 'Bountyhunter/ Outlaw'],
      [['level', 'veteran'], 'level', 'Veteran'],
      [['level', '5'], 'level', 'Minor hero/villan'],
    ];
    const lists = { level: texts.levels, species: texts.species, type: texts.types };
    for (const [pair, name, caption] of cases) {
      assert.equal(core.readAddress([pair]).run[name], indexOf(lists[name], caption), pair.join('='));
    }
  });
});

describe('the count box', () => {
  test('a count text makes the window\'s number of sheets, or is refused', () => {
    const cases = [
      ['1', 1], ['3', 3], [' 4 ', 4], ['2.5', 2], ['3.5', 4], ['0.5', 1], ['0', 1], ['-7', 1],
      ['32767.4', 32767],
      ['32767.5', null], ['1e9', null], ['', null], ['abc', null], ['1,5', null], ['0x10', null],
    ];
    for (const [text, made] of cases) {
      const run = core.generate('5', text, controlsOf({}));
      if (made === null) {
        assert.equal(run.refusal, texts.countHint, text);
      } else if (made <= 200) {
        assert.equal(run.made, made, text);
        assert.equal(run.text.split('NAME: ').length - 1, made, text);
      } else {
        assert.equal(run.made, made, text);
      }
    }
  });

  test('"+" and "-" write back the window\'s text', () => {
    const cases = [['1', 1, '2'], ['2', -1, '1'], ['2.3', -1, '1.3'], ['0.1', 1, '1.1'], ['-0.5', 1, '0.5'],
      ['32767', 1, '32768']];
    for (const [text, step, after] of cases) assert.equal(core.countStep(text, step).text, after, text);
    assert.equal(core.countStep('x', 1).refusal, texts.countHint);
    assert.equal(core.countIsOne('1'), true);
    assert.equal(core.countIsOne(' 1.0 '), true);
    assert.equal(core.countIsOne('1.5'), false);
  });
});

describe('runs', () => {
  test('a run added after the text follows it with the sheet separator', () => {
    const first = core.generate('11', '2', controlsOf({})).text;
    const second = core.generate('12', '1', controlsOf({})).text;
    const added = core.generate('12', '1', controlsOf({}), first).text;
    const separator = '\r\n\r\n' + '-'.repeat(77) + '\r\n\r\n';
    assert.equal(added, first.trimEnd() + separator + second);
  });

  test('picked seeds differ from run to run and from start to start', () => {
    core.seedFromEntropy(1, 2);
    const seeds = new Set(Array.from({ length: 100 }, () => core.pickSeed()));
    assert.equal(seeds.size, 100);
    for (const seed of seeds) assert.match(seed, /^\d+$/);
    core.seedFromEntropy(1, 3);
    assert.ok(!seeds.has(core.pickSeed()));
  });

  test('the largest count makes every sheet', () => {
    const run = core.generate('3', '32767', controlsOf({}));
    assert.equal(run.made, 32767);
    assert.equal(sha256(Buffer.from(run.text, 'utf8')), sha256(printed(['--seed', '3', '-n', '32767'])));
  });
});

describe('the cast', () => {
  // A run made in steps, its sheets joined by the core's sheet ends, is the
  // run's text byte for byte, whatever the steps.
  test('a run made in steps is the run made at once', () => {
    const ends = core.sheetEnds();
    for (const run of runs) {
      const seed = run.args[run.args.indexOf('--seed') + 1];
      const count = run.args[run.args.indexOf('-n') + 1];
      for (const step of [1, 7, 1000]) {
        assert.equal(core.runStart(seed, count, controlsOf(run.controls)).count, Number(count));
        const sheets = [];
        for (let left = 1; left > 0;) {
          const made = core.runStep(step);
          sheets.push(...made.sheets);
          left = made.left;
        }
        const text = sheets.join(ends.between) + ends.last;
        assert.equal(sha256(Buffer.from(text, 'utf8')), sha256(printed(run.args)), `${run.args.join(' ')}, steps of ${step}`);
      }
    }
    assert.match(core.runStart('1', 'abc', controlsOf({})).refusal, /^Number of characters/);
  });

  test('a text reads back as its sheets, lines after a sheet as its notes, and what is not a sheet as notes where they stood', () => {
    const run = printed(['--seed', '3', '-n', '3']).toString('utf8');
    const ends = core.sheetEnds();
    const read = core.readCast(run);
    assert.equal(read.items.length, 3);
    assert.equal(read.items.map((item) => item.sheet).join(ends.between) + ends.last, run);

    const [first, second, third] = run.split(ends.between);
    const edited = [first, 'a note between', second.replace(/^SEX: .*$/m, 'no sex line'), third.replace(/\r\n$/, '')]
      .join(ends.between) + '\r\nlast words';
    const items = core.readCast(edited).items;
    // Lines after a sheet, up to the next sheet, are its character's notes:
    // no note card of their own; they stand, as typed, between the items.
    assert.deepEqual(items.map((item) => (item.sheet !== undefined ? 'sheet' : item.note)),
      ['sheet', second.replace(/^SEX: .*$/m, 'no sex line').trimEnd(), 'sheet']);
    assert.match(items[1].before, /a note between/);
    assert.match(core.readCast(edited).after, /last words$/);
    assert.match(items[1].problem, /^sheet 3, line \d+: expected a line starting with 'SEX:'/);
    // A sheet with its notes is a card that shows them.
    assert.deepEqual(core.cards([first + '\r\n\r\na note after']).map((card) => card.notes), ['a note after']);
    // A note before the first sheet is still a note of its own.
    assert.equal(core.readCast('cast of act two\r\n\r\n' + run).items[0].note, 'cast of act two');
    assert.equal(core.readCast('   ').failure, 'the input is empty');
  });

  test('a card\'s facts are the character\'s: attributes with their skills, equipment in groups, the closing lines', () => {
    const run = printed(['--seed', '11', '-n', '40', '--level', '5']).toString('utf8');
    const ends = core.sheetEnds();
    const sheets = core.readCast(run).items.map((item) => item.sheet);
    const cards = core.cards([...sheets, 'not a sheet']);
    assert.equal(cards.length, 41);
    assert.equal(cards[40], null);
    for (const [i, card] of cards.slice(0, 40).entries()) {
      const sheet = sheets[i];
      assert.equal(`NAME: ${card.name} `, sheet.split('\r\n')[0]);
      assert.deepEqual(card.attributes.map((attribute) => attribute.name.toUpperCase() + ' ' + attribute.dice).join(', ') + '.',
        sheet.match(/^DEXTERITY .*$/m)[0]);
      // Every skill of the sheet is on the card once, under its attribute or apart.
      const skills = [...card.attributes.flatMap((attribute) => attribute.skills), ...card.otherSkills];
      const line = sheet.match(/^SKILLS: (.*)$/m)[1];
      for (const skill of skills) assert.ok(line.includes(`${skill.name} ${skill.dice}`), `${skill.name} ${skill.dice}`);
      assert.equal(skills.map((skill) => `${skill.name} ${skill.dice}`).join(' ').length, line.trim().length);
      // The equipment line holds every item, in one group each.
      const equipment = sheet.match(/^EQUIPMENT:(.*)$/m)[1];
      for (const item of [...card.weapons, ...card.armour, ...card.gear]) assert.ok(equipment.includes(item), item);
      for (const weapon of card.weapons) assert.doesNotMatch(weapon, /armor|vest|jumpsuit/);
      for (const armour of card.armour) assert.match(armour, /armor|vest|jumpsuit|suit/);
      assert.deepEqual(card.lines.map((line) => `${line.label} ${line.value}`.trim()),
        sheet.split('\r\n').filter((text) => /^(FORCE|CHARACTER|SPECIAL|MOVE)/.test(text)).map((text) => text.trimEnd()));
    }
    assert.ok(cards.some((card) => card.armour.length > 0) && cards.some((card) => card.weapons.length > 0));
    void ends;
  });

  // One source says what each item is: the cards' weapons and armour are
  // the actors' weapon and armor items, in the same order.
  test('a card lists exactly the weapons and armour its Foundry actor lists', () => {
    let weapons = 0;
    let armour = 0;
    for (const args of [['--seed', '3', '-n', '60', '--level', '3'], ['--seed', '17', '-n', '60', '--level', '5', '--type', 'bountyhunter'],
      ['--seed', '29', '-n', '60', '--level', '6', '--type', 'soldier'], ['--seed', '41', '-n', '60', '--type', 'savage'],
      ['--seed', '53', '-n', '60', '--level', '1', '--type', 'scout']]) {
      const sheets = core.readCast(printed(args).toString('utf8')).items.map((item) => item.sheet);
      const cards = core.cards(sheets);
      const actors = JSON.parse(execFileSync(cliPath, [...args, '--format', 'foundry'], { encoding: 'utf8', maxBuffer: 1 << 30 }));
      assert.equal(cards.length, actors.length);
      for (const [i, card] of cards.entries()) {
        const named = (type) => actors[i].items.filter((item) => item.type === type).map((item) => item.name);
        assert.deepEqual(card.weapons, named('weapon'), `${args.join(' ')}: ${card.name}`);
        assert.deepEqual(card.armour, named('armor'), `${args.join(' ')}: ${card.name}`);
        weapons += card.weapons.length;
        armour += card.armour.length;
      }
    }
    assert.ok(weapons > 0 && armour > 0);
  });

  // The page's card shows every fact of the core's card (writing/card_facts.h)
  // in its order, as the window's card and Markdown do
  // (tests/ui/stat_card_test.cpp): the story, money as the sheet writes it,
  // "Equipment: none" where there is neither an item nor money, each
  // special ability under its name, the notes.
  test('a card\'s face shows every fact of the core\'s card, in order', async () => {
    installTextDocument();
    const { cardFace } = await import('../page/card_list.js');
    const flat = (text) => String(text).replace(/\s+/g, ' ').trim();
    let withAbilities = 0;
    let withoutEquipment = 0;
    for (const args of [['--seed', '101', '-n', '30', '--level', '1', '--story'], ['--seed', '106', '-n', '30', '--level', '6', '--story']]) {
      const sheets = core.readCast(printed(args).toString('utf8')).items.map((item) => item.sheet);
      sheets[0] = sheets[0].replace(/^(EQUIPMENT:.*?)\d* credits\.$/m, '$11234 credits.');
      sheets[1] = sheets[1].replace(/^EQUIPMENT:.*$/m, 'EQUIPMENT:');
      sheets[2] += '\r\n\r\nOwes the harbour master\r\nmet at the docks';
      const cards = core.cards(sheets);
      assert.equal(cards[0].money, '1234 credits');
      for (const card of cards) {
        const facts = [card.name, [card.species, card.type, card.sex].filter(Boolean).join(' \u00b7 ')];
        for (const field of card.story) facts.push(`${field.label}: ${field.value}`);
        for (const attribute of card.attributes) {
          facts.push(`${attribute.name} ${attribute.dice}`, ...attribute.skills.map((skill) => `${skill.name} ${skill.dice}`));
        }
        facts.push(...card.otherSkills.map((skill) => `${skill.name} ${skill.dice}`));
        for (const [caption, items] of [['Weapons:', card.weapons], ['Armour:', card.armour], ['Gear:', card.gear]]) {
          if (items.length > 0) facts.push(`${caption} ${items.join(', ')}`);
        }
        if (card.money !== undefined) {
          assert.match(card.money, /^\d+ credits$/);
          facts.push(`Money: ${card.money}`);
        }
        if (card.noEquipment) facts.push('Equipment: none');
        for (const line of card.lines) {
          if (!line.parts) facts.push(`${line.label} ${line.value}`);
          else facts.push(line.label, ...line.parts.map((part) => (part.name ? `${part.name}: ${part.text}` : part.text)));
        }
        if (card.notes) facts.push(card.notes);
        const shown = blocksOf(cardFace(card, 2)).map(flat);
        let at = 0;
        for (const fact of facts.map(flat).filter(Boolean)) {
          while (at < shown.length && shown[at] !== fact && !shown[at].startsWith(fact)) at += 1;
          assert.ok(at < shown.length, `${card.name}: "${fact}" not shown in order in ${JSON.stringify(shown)}`);
          at += 1;
        }
        withAbilities += card.lines.some((line) => line.parts) ? 1 : 0;
        withoutEquipment += card.noEquipment ? 1 : 0;
      }
      assert.deepEqual(cards[2].notes, 'Owes the harbour master\r\nmet at the docks');
    }
    assert.ok(withAbilities > 0 && withoutEquipment > 0);
  });
});
