// Labels and groups of the sheet's fields, by their keys in the export.
const groupTitles = [
  ['who', 'Character', (k) => ['name', 'role', 'sex', 'age'].includes(k)],
  ['stats', 'Statistics', (k) => k.startsWith('stats.') || k.startsWith('current.')],
  ['skills', 'Skills', (k) => k.startsWith('skills.')],
  ['gear', 'Weapon and clothing', (k) => k === 'weapon' || k === 'clothing'],
  ['cyber', 'Cyberware', (k) => k.startsWith('cyberware.')],
  ['persona', 'Personality', (k) => k.startsWith('personality.')],
  ['notes', 'Notes', (k) => k.startsWith('notes.')],
];

const words = {
  name: 'Name', role: 'Role', sex: 'Sex', age: 'Age', weapon: 'Weapon', clothing: 'Clothing',
  boosterware: 'Boosterware', plugsAndProcessor: 'Plugs and processor', bodyPlating: 'Body plating',
  hairstyle: 'Hairstyle', affectations: 'Affectations', aggression: 'Aggression',
  chiefMotivation: 'Chief motivation', dominantTrait: 'Dominant trait',
  bodyType: 'Body type', bodyTypeModifier: 'Body type modifier', body: 'Body',
  moveMultiple: 'MOVE multiple', moveFraction: 'MOVE fraction', bodyTimes3: 'BODY x 3',
  bodyTimes5: 'BODY x 5', bodyTimes20: 'BODY x 20',
};

export function fieldLabel(key) {
  const p = key.split('.');
  if (p[0] === 'stats') return p[1];
  if (p[0] === 'current') return `${p[1]} now`;
  if (p[0] === 'skills') return `Skill ${p[1]} ${p[2]}`;
  if (p[0] === 'notes') return `Notes line ${p[1]}`;
  if (p[0] === 'personality' || p[0] === 'derived') return words[p[1]] || p[1];
  if (p[0] === 'cyberware') {
    if (p.length === 2) return words[p[1]] || p[1];
    if (p[1] === 'arms' || p[1] === 'legs')
      return `Cyber${p[1].slice(0, -1)} ${p[2]} ${p[3]}`;
    if (p[1] === 'eyes') return `Cybereye ${p[2]} option ${p[3]}`;
    if (p[1] === 'cyberaudio') return `Cyberaudio ${p[2]}`;
    if (p[1] === 'optionware') return `Optionware ${p[2]}`;
  }
  return words[key] || key;
}

export function groupsOf(fields) {
  return groupTitles.map(([id, title, has]) => ({ id, title, fields: fields.filter((f) => has(f.key)) }))
    .filter((g) => g.fields.length);
}
