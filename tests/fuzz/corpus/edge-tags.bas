

'@
' @desc
'@desc
'@param
'@param  x  y
'@Desc Miscased
private function
